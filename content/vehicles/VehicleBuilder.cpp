/*
 * Turns a garage entry into scene objects, with the dimensions worked out from the entry's size
 * and wheel radius. ShapeOf picks the cabin for the style, and BodyMesh merges the body, livery
 * and ornament into one mesh whose part colours show through a shared white material. Build hangs
 * that mesh under a root with physics, wheels, seats, cameras and effects, and hands the children
 * to the PlayerController. BuildShowpiece reuses the same mesh and wheel without the rest.
 * Register defers to Build by index, so a vehicle is made when its template is asked for.
 */
#include "content/vehicles/VehicleBuilder.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/art/LightArt.h"
#include "content/common/ParticlePresets.h"
#include "content/vehicles/VehicleData.h"
#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "game/level/CameraPointFrame.h"
#include "game/level/DrivingStats.h"
#include "game/level/PlayerController.h"
#include "game/level/StopAssist.h"
#include "game/props/BodyRefference.h"
#include "game/props/DisableScript.h"
#include "game/props/NightLight.h"
#include "game/props/PlayWhileActive.h"
#include "game/props/WheelVisual.h"
#include "platform/vehicle/CarController.h"

namespace ff {
namespace {

// Scales the three colour channels and leaves alpha as it was, so a factor below 1 darkens without
// making the part see-through.
Color Shade(const Color& c, float f) {
  return Color(c.r * f, c.g * f, c.b * f, c.a);
}

// The primitives are one unit across, so the scale passed with each part is also its size: a box
// added with (1.9, 0.75, 4.2) has just those dimensions.
struct Shapes {
  Mesh box = *Mesh::Box();
  Mesh cyl = *Mesh::Cylinder(0.5f, 1.0f, 10);
  Mesh cone = *Mesh::Cone(0.5f, 1.0f, 8);
  Mesh ball = *Mesh::Sphere(0.5f, 4, 8);
  std::shared_ptr<const Mesh> wheel;
  std::shared_ptr<Material> white = Material::Lit(Color::White());
  Shapes() {
    // The 90 degree roll lays the cylinder's axis along x, the axle. The tyre has diameter 1 and
    // width 0.32; the pale hub is 0.34 wide, so it stands out 0.01 on both sides and is not hidden
    // inside the tyre. Users scale the mesh by twice the wheel radius.
    wheel =
        MeshBuilder()
            .Add(cyl, Vec3::Zero(), Quat::Euler(0, 0, 90), Vec3(1, 0.32f, 1), Color::FromBytes(38, 38, 38))
            .Add(cyl, Vec3::Zero(), Quat::Euler(0, 0, 90), Vec3(0.55f, 0.34f, 0.55f),
                 Color::FromBytes(224, 224, 224))
            .Build();
  }
};

// Made on the first call and kept for the rest of the run. The white material and the wheel mesh
// are shared by the vehicles built here, so changing either through one vehicle would show on the
// others.
const Shapes& Kit() {
  static const Shapes s;
  return s;
}

const Color kGlass = Color::FromBytes(69, 90, 100);
const Color kLight = Color::FromBytes(255, 253, 231);
const Color kRed = Color::FromBytes(229, 57, 53);
const Color kBone = Color::FromBytes(255, 248, 225);

// Body shape of a style: the lower body and the cabin, in the vehicle's frame (ride = height of the body's
// underside above the ground).
struct Shape {
  Vec3 body;         // size
  Vec3 cabin;        // size
  float cabinZ = 0;  // centre offset along the length
};

// The front is +z, so a negative cabinZ moves the cabin towards the tail. "sedan" has no branch
// and keeps the first values, as does an unknown style. With size (1.9, 0.75, 4.2) its cabin is
// 1.634 wide and 2.016 long, reaching from z = -1.208 to 0.808.
Shape ShapeOf(const VehicleData& d) {
  const Vec3& s = d.size;
  Shape out{s, Vec3(s.x * 0.86f, 0.62f, s.z * 0.48f), -0.2f};
  const std::string& st = d.look.style;
  if (st == "van") {
    out.cabin = Vec3(s.x * 0.94f, 0.55f, s.z * 0.78f);
    out.cabinZ = -0.2f;
  } else if (st == "bus") {
    // The longest cabin still ends inside the body: for a length of 4.2 its rear lies 1.89 + 0.1 =
    // 1.99 behind the middle, against 2.1 for the body.
    out.cabin = Vec3(s.x * 0.96f, 0.75f, s.z * 0.9f);
    out.cabinZ = -0.1f;
  } else if (st == "sport") {
    out.cabin = Vec3(s.x * 0.8f, 0.5f, s.z * 0.38f);
    out.cabinZ = -0.45f;
  } else if (st == "limo") {
    out.cabin = Vec3(s.x * 0.86f, 0.58f, s.z * 0.6f);
    out.cabinZ = -0.3f;
  } else if (st == "jeep") {
    out.cabin = Vec3(s.x * 0.9f, 0.7f, s.z * 0.45f);
    out.cabinZ = -0.3f;
  }
  return out;
}

// The origin lies on the ground below the middle of the body, and heights stack up from ride. With
// ride 0.5, body height 0.75 and cabin height 0.62, bodyY is 0.875, top 1.25, cabY 1.56 and roof
// 1.87. Parts that touch are given slightly different depths, so that their faces don't share a
// plane and flicker.
std::shared_ptr<const Mesh> BodyMesh(const VehicleData& d, float ride) {
  const Shapes& k = Kit();
  const VehicleData::Look& L = d.look;
  Shape sh = ShapeOf(d);
  const Vec3& b = sh.body;
  float bodyY = ride + b.y * 0.5f;
  float top = ride + b.y;
  float cabY = top + sh.cabin.y * 0.5f;
  float roof = top + sh.cabin.y;
  MeshBuilder mb;
  mb.Add(k.box, Vec3(0, bodyY, 0), Quat::Identity(), b, L.body);
  // Bumpers, lights and the grille.
  mb.Add(k.box, Vec3(0, ride + 0.12f, b.z * 0.5f + 0.05f), Quat::Identity(), Vec3(b.x * 0.98f, 0.24f, 0.16f),
         L.trim);
  mb.Add(k.box, Vec3(0, ride + 0.12f, -b.z * 0.5f - 0.05f), Quat::Identity(), Vec3(b.x * 0.98f, 0.24f, 0.16f),
         L.trim);
  // Build puts its night glow over the front pair: bodyY + 0.15 of the height is the same level as
  // its ride + 0.65 of the height, and x is the same too. Move both together.
  for (float x : {-b.x * 0.35f, b.x * 0.35f}) {
    mb.Add(k.box, Vec3(x, bodyY + b.y * 0.15f, b.z * 0.5f + 0.02f), Quat::Identity(),
           Vec3(0.36f, 0.16f, 0.06f), kLight);
    mb.Add(k.box, Vec3(x, bodyY + b.y * 0.15f, -b.z * 0.5f - 0.02f), Quat::Identity(),
           Vec3(0.3f, 0.14f, 0.06f), kRed);
  }
  // Cabin with its glass band.
  mb.Add(k.box, Vec3(0, cabY, sh.cabinZ), Quat::Identity(), sh.cabin, L.cabin);
  // Windows all round: a glass band a little proud of the cabin, pillars of the cabin's colour between them.
  mb.Add(k.box, Vec3(0, cabY + 0.04f, sh.cabinZ), Quat::Identity(),
         Vec3(sh.cabin.x + 0.02f, sh.cabin.y * 0.55f, sh.cabin.z + 0.02f), kGlass);
  // The pillars stand out 0.025 from the cabin's sides and the glass 0.01, so they cut the side
  // windows. Their outer edges stay 0.01 inside the cabin's ends, which leaves the front and rear
  // glass unbroken.
  for (float z : {-0.5f, 0.5f}) {
    mb.Add(k.box, Vec3(0, cabY + 0.04f, sh.cabinZ + z * (sh.cabin.z - 0.12f)), Quat::Identity(),
           Vec3(sh.cabin.x + 0.05f, sh.cabin.y * 0.6f, 0.1f), L.cabin);
  }
  mb.Add(k.box, Vec3(0, cabY + 0.04f, sh.cabinZ), Quat::Identity(),
         Vec3(sh.cabin.x + 0.05f, sh.cabin.y * 0.6f, 0.1f), L.cabin);
  mb.Add(k.box, Vec3(0, roof + 0.03f, sh.cabinZ), Quat::Identity(),
         Vec3(sh.cabin.x * 0.98f, 0.06f, sh.cabin.z * 0.98f), L.body);
  // The taxi sign on the roof.
  mb.Add(k.box, Vec3(0, roof + 0.2f, sh.cabinZ + sh.cabin.z * 0.15f), Quat::Identity(),
         Vec3(0.8f, 0.26f, 0.36f), L.sign);
  mb.Add(k.box, Vec3(0, roof + 0.2f, sh.cabinZ + sh.cabin.z * 0.15f), Quat::Identity(),
         Vec3(0.84f, 0.08f, 0.4f), L.trim);
  // Checker band along both sides.
  int checks = static_cast<int>(b.z / 0.3f);
  // The count is cut to a whole number and the length is then shared out evenly, so the band ends
  // flush with the body. A length of 4 gives 13 tiles of about 0.308 instead of 13 of 0.3 and a
  // gap.
  for (int i = 0; i < checks; ++i) {
    float z = -b.z * 0.5f + (i + 0.5f) * b.z / checks;
    for (int row = 0; row < 2; ++row) {
      // Adding the row to the index shifts the lower row by one tile, which turns two stripes into
      // a checkerboard.
      const Color& c = (i + row) % 2 ? L.stripe : L.trim;
      // The rows are 0.12 high and 0.12 apart, so they meet without a gap, from 0.04 down to 0.28
      // below the top of the body.
      float y = top - 0.1f - row * 0.12f;
      mb.Add(k.box, Vec3(-b.x * 0.5f - 0.01f, y, z), Quat::Identity(), Vec3(0.03f, 0.12f, b.z / checks), c);
      mb.Add(k.box, Vec3(b.x * 0.5f + 0.01f, y, z), Quat::Identity(), Vec3(0.03f, 0.12f, b.z / checks), c);
    }
  }
  // The same checkers across the back and the front, where the chase camera sees them.
  int across = static_cast<int>(b.x / 0.3f);
  // Same even sharing as along the sides: a width of 1.9 gives 6 tiles of about 0.317.
  for (int i = 0; i < across; ++i) {
    float x = -b.x * 0.5f + (i + 0.5f) * b.x / across;
    for (int row = 0; row < 2; ++row) {
      const Color& c = (i + row) % 2 ? L.stripe : L.trim;
      float y = top - 0.1f - row * 0.12f;
      // These tiles reach 0.025 beyond the body's ends while the lamps reach 0.05, so the lamps
      // stay visible where the two overlap.
      for (float z : {-b.z * 0.5f - 0.01f, b.z * 0.5f + 0.01f})
        mb.Add(k.box, Vec3(x, y, z), Quat::Identity(), Vec3(b.x / across, 0.12f, 0.03f), c);
    }
  }
  // One ornament at most is added; a name that matches no branch leaves the body plain.
  const std::string& orn = L.ornament;
  if (orn == "claws") {
    for (float x : {-b.x * 0.5f - 0.02f, b.x * 0.5f + 0.02f})
      for (int i = 0; i < 3; ++i)
        mb.Add(k.box, Vec3(x, bodyY - 0.08f, 0.3f + i * 0.28f), Quat::Euler(35, 0, 0),
               Vec3(0.03f, 0.5f, 0.08f), L.stripe);
  } else if (orn == "horns") {
    // The cones point up by themselves; the turn about x tips them forwards over the bonnet, 70
    // degrees for the pair and 80 for the one in the middle.
    mb.Add(k.cone, Vec3(-0.45f, top + 0.15f, b.z * 0.5f - 0.3f), Quat::Euler(70, 0, 0),
           Vec3(0.18f, 0.7f, 0.18f), kBone);
    mb.Add(k.cone, Vec3(0.45f, top + 0.15f, b.z * 0.5f - 0.3f), Quat::Euler(70, 0, 0),
           Vec3(0.18f, 0.7f, 0.18f), kBone);
    mb.Add(k.cone, Vec3(0, top + 0.05f, b.z * 0.5f - 0.1f), Quat::Euler(80, 0, 0), Vec3(0.14f, 0.4f, 0.14f),
           kBone);
    mb.Add(k.cyl, Vec3(0, roof + 0.1f, sh.cabinZ + sh.cabin.z * 0.5f), Quat::Euler(80, 0, 0),
           Vec3(sh.cabin.x * 1.1f, 0.08f, 0.7f), L.stripe);
  } else if (orn == "plates") {
    for (int i = 0; i < 5; ++i) {
      float z = sh.cabinZ - sh.cabin.z * 0.4f + i * sh.cabin.z * 0.2f;
      // The row rises to the middle and falls again: 0.30, 0.42, 0.54, 0.42, 0.30. Half of h in
      // the position below keeps the lower edges level at roof + 0.45, above the taxi sign, which
      // ends at roof + 0.33.
      float h = 0.3f + 0.12f * (2 - std::abs(i - 2));
      mb.Add(k.box, Vec3(0, roof + 0.45f + h * 0.5f, z - 0.4f), Quat::Euler(0, 0, 0), Vec3(0.08f, h, 0.32f),
             i % 2 ? L.stripe : Color::FromBytes(38, 166, 154));
    }
  } else if (orn == "teeth") {
    // Seven teeth from -0.36 to 0.36 of the width, the fourth in the middle. The half turn makes
    // the cones point down.
    for (int i = 0; i < 7; ++i) {
      float x = -b.x * 0.36f + i * b.x * 0.12f;
      mb.Add(k.cone, Vec3(x, ride + 0.3f, b.z * 0.5f + 0.1f), Quat::Euler(180, 0, 0), Vec3(0.1f, 0.18f, 0.1f),
             kBone);
    }
    mb.Add(k.ball, Vec3(-0.45f, top + 0.05f, b.z * 0.5f - 0.4f), Quat::Identity(), Vec3(0.22f, 0.14f, 0.22f),
           L.stripe);
    mb.Add(k.ball, Vec3(0.45f, top + 0.05f, b.z * 0.5f - 0.4f), Quat::Identity(), Vec3(0.22f, 0.14f, 0.22f),
           L.stripe);
    mb.Add(k.box, Vec3(0, top + 0.25f, -b.z * 0.5f + 0.2f), Quat::Identity(), Vec3(b.x * 0.9f, 0.06f, 0.35f),
           L.trim);
    mb.Add(k.box, Vec3(-0.6f, top + 0.12f, -b.z * 0.5f + 0.2f), Quat::Identity(), Vec3(0.06f, 0.22f, 0.1f),
           L.trim);
    mb.Add(k.box, Vec3(0.6f, top + 0.12f, -b.z * 0.5f + 0.2f), Quat::Identity(), Vec3(0.06f, 0.22f, 0.1f),
           L.trim);
  } else if (orn == "neck") {
    float z = sh.cabinZ - sh.cabin.z * 0.35f;
    // The neck leans forwards by 25 degrees, so its upper end comes to about roof + 1.19 and z +
    // 0.27. The head box starts at z + 0.225 and roof + 1.13 and therefore covers that end; a new
    // angle or length means moving the head too.
    mb.Add(k.cyl, Vec3(0, roof + 0.6f, z), Quat::Euler(25, 0, 0), Vec3(0.22f, 1.3f, 0.22f), L.stripe);
    mb.Add(k.box, Vec3(0, roof + 1.25f, z + 0.45f), Quat::Identity(), Vec3(0.3f, 0.24f, 0.45f), L.stripe);
    mb.Add(k.ball, Vec3(0, roof + 0.2f, z - 0.1f), Quat::Identity(), Vec3(0.9f, 0.35f, 1.1f),
           Shade(L.stripe, 0.85f));
  } else if (orn == "wings") {
    // The side's sign also goes into the yaw and the roll, so the right wing mirrors the left
    // instead of repeating it.
    for (float s : {-1.0f, 1.0f})
      mb.Add(k.box, Vec3(s * (b.x * 0.5f + 0.3f), top - 0.05f, -b.z * 0.3f), Quat::Euler(0, s * 25, s * -20),
             Vec3(0.7f, 0.06f, 1.2f), L.stripe);
    mb.Add(k.cone, Vec3(0, roof + 0.15f, sh.cabinZ - sh.cabin.z * 0.4f), Quat::Euler(-80, 0, 0),
           Vec3(0.3f, 0.9f, 0.15f), L.stripe);
  }
  // The style's extra part is chosen apart from the ornament, so a jeep with horns gets its spare
  // wheel as well.
  if (L.style == "jeep") {
    mb.Add(k.cyl, Vec3(0, bodyY + 0.1f, -b.z * 0.5f - 0.18f), Quat::Euler(90, 0, 0), Vec3(0.7f, 0.25f, 0.7f),
           Color::FromBytes(38, 38, 38));
  } else if (L.style == "sport") {
    mb.Add(k.box, Vec3(0, top + 0.3f, -b.z * 0.5f + 0.15f), Quat::Identity(), Vec3(b.x * 0.9f, 0.06f, 0.3f),
           L.stripe);
  }
  return mb.Build();
}

// The position is relative to the parent. Names matter where something looks a part up, as the
// briefcase clip does with "Lid" and "Case".
GameObject* Node(const char* name, Transform* parent, const Vec3& pos) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(pos);
  return o;
}

// The scale goes on the object that carries the mesh and would be passed on to its children.
// Groups that move, such as the lid, are therefore plain unscaled nodes with a visual below them.
void Visual(const char* name, Transform* parent, const Mesh& mesh, const Color& c, const Vec3& pos,
            const Vec3& size) {
  GameObject* o = Node(name, parent, pos);
  o->transform().SetLocalScale(size);
  o->Add<MeshRenderer>(std::make_shared<const Mesh>(mesh), Material::Lit(c));
}

// The briefcase lid flaps and the case hops while the animator runs.
std::shared_ptr<AnimClip> BriefcaseShake() {
  return std::make_shared<AnimClip>("Shake", [](Animator& a, float t) {
    // One swing per unit of t. At t = 0.25 the lid is open by 50 degrees and the case tilts by 6;
    // at 0.75 the lid is shut and the tilt is -6. The hop uses the absolute value, so the case
    // rises by 0.04 both times and doesn't sink into the rack.
    float s = std::sin(t * 2 * Mathf::Pi);
    a.PosePart("Lid", Quat::Euler(-25 - 25 * s, 0, 0));
    a.PosePart("Case", Quat::Euler(0, 0, 6 * s), Vec3(0, 0.04f * std::fabs(s), 0));
  });
}

// Returns the props switched off and passes the briefcase's animator out through the last
// parameter, so the caller can wire both to the PlayerController.
GameObject* TrophyItems(const VehicleData& d, Transform* root, float roof, float z, Animator*& briefcase) {
  const Shapes& k = Kit();
  Color gold = Color::FromBytes(255, 193, 7);
  GameObject* items = Node("TrophyItems", root, Vec3(0, roof, z));
  Visual("Rack", &items->transform(), k.box, d.look.trim, Vec3(0, 0.04f, 0), Vec3(1.3f, 0.08f, 1.1f));
  GameObject* cup = Node("Trophy", &items->transform(), Vec3(-0.3f, 0.08f, 0));
  Visual("Base", &cup->transform(), k.box, Color::FromBytes(93, 64, 55), Vec3(0, 0.06f, 0),
         Vec3(0.3f, 0.12f, 0.3f));
  Visual("Stem", &cup->transform(), k.cyl, gold, Vec3(0, 0.22f, 0), Vec3(0.08f, 0.22f, 0.08f));
  Visual("Bowl", &cup->transform(), k.cone, gold, Vec3(0, 0.46f, 0), Vec3(0.34f, 0.3f, 0.34f));
  Visual("Handles", &cup->transform(), k.box, gold, Vec3(0, 0.48f, 0), Vec3(0.5f, 0.06f, 0.06f));
  GameObject* caseRoot = Node("Briefcase", &items->transform(), Vec3(0.32f, 0.08f, 0));
  GameObject* body = Node("Case", &caseRoot->transform(), Vec3::Zero());
  Visual("Shell", &body->transform(), k.box, Color::FromBytes(62, 39, 35), Vec3(0, 0.14f, 0),
         Vec3(0.5f, 0.26f, 0.36f));
  Visual("Cash", &body->transform(), k.box, Color::FromBytes(102, 187, 106), Vec3(0, 0.28f, 0),
         Vec3(0.44f, 0.04f, 0.3f));
  // The node sits on the rear edge of the shell, half its 0.36 depth back, and the lid's box is
  // moved forwards by the same 0.18. Turning the node thus swings the lid about a hinge and not
  // about its middle.
  GameObject* lid = Node("Lid", &body->transform(), Vec3(0, 0.28f, -0.18f));
  Visual("LidShell", &lid->transform(), k.box, Color::FromBytes(78, 52, 46), Vec3(0, 0.02f, 0.18f),
         Vec3(0.5f, 0.05f, 0.36f));
  // The animator sits above "Case" and "Lid", the parts its clip poses. It starts disabled, so
  // showing the props doesn't by itself shake the briefcase.
  auto* anim = caseRoot->Add<Animator>();
  anim->AddState("Shake", 0.5f).Loop().Clip(BriefcaseShake());
  anim->SetEnabled(false);
  briefcase = anim;
  items->SetActive(false);
  return items;
}

// A looping effect starts switched off and is run by switching its object on and off. One that
// doesn't loop is returned active, with its preset as it is, and the caller arranges how it ends.
GameObject* Effect(const char* name, Transform* root, const Vec3& pos, const ParticleSettings& preset,
                   bool loop) {
  GameObject* o = Node(name, root, pos);
  auto* e = o->Add<ParticleEmitter>(preset);
  if (loop) {
    e->loop = true;
    o->Add<PlayWhileActive>();
    o->SetActive(false);
  }
  return o;
}

}  // namespace

// Computes the same measures as BodyMesh, so that colliders, lamps and props line up with the
// drawn body. The root's components come first because the PlayerController's fields are filled in
// as the children are made.
GameObject* VehicleBuilder::Build(const VehicleData& d, const StatEffects& effects) {
  const Shapes& k = Kit();
  const CarTuning& t = d.tuning;
  Shape sh = ShapeOf(d);
  const Vec3& b = sh.body;
  const float r = t.wheelRadius;
  // Clearance below the body: a wheel radius of 0.35 gives 0.5. BuildShowpiece repeats the sum,
  // and both must agree for the two to look alike.
  const float ride = r + 0.15f;
  const float top = ride + b.y;
  const float roof = top + sh.cabin.y;

  GameObject* root = GameObject::Create(d.name);
  root->SetTag(GameTags::kPlayer);
  Transform* rt = &root->transform();
  root->Add<Rigidbody>(t.mass);
  // Two boxes follow the drawn body and cabin. The lower one starts at ride, which leaves the
  // space below it to the wheels.
  root->Add<BoxCollider>(b)->SetCenter(Vec3(0, ride + b.y * 0.5f, 0));
  auto* cabinCollider = root->Add<BoxCollider>(sh.cabin);
  cabinCollider->SetCenter(Vec3(0, top + sh.cabin.y * 0.5f, sh.cabinZ));
  root->Add<CarController>(t);
  root->Add<DrivingStats>()->effects = effects;
  auto* pc = root->Add<PlayerController>();
  root->Add<StopAssist>();
  root->Add<BlobShadow>()->size = Vec3(b.x * 1.15f, 0, b.z * 1.08f);

  GameObject* model = Node("Model", rt, Vec3::Zero());
  model->Add<MeshRenderer>(BodyMesh(d, ride), k.white);
  model->Add<BodyRefference>()->player = pc;

  const float hx = b.x * 0.5f - 0.05f;
  // Keeps the tyres 0.25 inside the body's ends: length 4.2 and radius 0.35 put the axles at 1.5
  // and the tyre's outer edge at 1.85 of 2.1.
  const float hz = b.z * 0.5f - r - 0.25f;
  // The mount lies half the suspension's travel above the wheel's resting centre. With radius 0.35
  // and travel 0.2 it is at 0.45, and a wheel hanging halfway down has its centre at 0.35, just
  // touching the ground.
  const float mountY = r + t.suspensionDistance * 0.5f;
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  // In the order of the names: front left, front right, rear left, rear right.
  const Vec3 spots[4] = {{-hx, mountY, hz}, {hx, mountY, hz}, {-hx, mountY, -hz}, {hx, mountY, -hz}};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = Node(names[i], rt, spots[i]);
    auto* wc = w->Add<WheelCollider>();
    wc->radius = r;
    wc->suspensionDistance = t.suspensionDistance;
    // WheelVisual works on the hub, while the scale sits on the tyre below it, so the pose and the
    // size don't get in each other's way.
    GameObject* hub = Node("Hub", &w->transform(), Vec3::Zero());
    hub->Add<WheelVisual>()->wheel = wc;
    GameObject* tyre = Node("Tyre", &hub->transform(), Vec3::Zero());
    tyre->transform().SetLocalScale(Vec3(r * 2, r * 2, r * 2));
    tyre->Add<MeshRenderer>(k.wheel, k.white);
  }

  // Doors at ground level beside the cabin, seats on the cabin floor (the seated body's feet).
  const float doorX = b.x * 0.5f + 0.7f;
  GameObject* doorL = Node("DoorLeft", rt, Vec3(-doorX, 0, sh.cabinZ));
  GameObject* doorR = Node("DoorRight", rt, Vec3(doorX, 0, sh.cabinZ));
  pc->p_EnterPoints = {&doorL->transform(), &doorR->transform()};
  const float seatY = ride - 0.35f;
  GameObject* seats = Node("Seats", rt, Vec3::Zero());
  // Two places side by side at the back, then one at the front right; the front left has no seat
  // point. The indices in p_SitPoints follow this order.
  GameObject* s0 = Node("Seat0", &seats->transform(), Vec3(-b.x * 0.22f, seatY, sh.cabinZ - 0.45f));
  GameObject* s1 = Node("Seat1", &seats->transform(), Vec3(b.x * 0.22f, seatY, sh.cabinZ - 0.45f));
  GameObject* s2 = Node("Seat2", &seats->transform(), Vec3(b.x * 0.22f, seatY, sh.cabinZ + 0.5f));
  pc->p_SitPoints = {&s0->transform(), &s1->transform(), &s2->transform()};

  GameObject* frame = Node("CameraPoints", rt, Vec3::Zero());
  auto* cpf = frame->Add<CameraPointFrame>();
  // The points are picked up below by child index, so the order of creation must match
  // carPositions: left, right, run. A child added before them would shift all three. The positions
  // are set before Arrange is called.
  Node("CamLeft", &frame->transform(), Vec3::Zero());
  Node("CamRight", &frame->transform(), Vec3::Zero());
  Node("CamRun", &frame->transform(), Vec3::Zero());
  cpf->carPositions = {Vec3(-6.0f, 2.0f, 1.5f), Vec3(6.0f, 2.0f, 1.5f), Vec3(0.0f, 5.0f, -4.0f)};
  cpf->Arrange();
  pc->camPoints = {frame->transform().Child(0), frame->transform().Child(1), frame->transform().Child(2)};

  Animator* briefcase = nullptr;
  pc->trophyItems = TrophyItems(d, rt, roof, sh.cabinZ - sh.cabin.z * 0.2f, briefcase);
  pc->briefcaseAnim = briefcase;
  pc->moneyParticles = Effect("MoneyParticles", rt, Vec3(0.3f, roof + 0.5f, sh.cabinZ - sh.cabin.z * 0.2f),
                              ParticlePresets::Named("Coins"), true);
  // The preset's colours are replaced on this emitter after it is made, giving green notes that
  // fade out as the end colour's alpha is 0.
  if (auto* money = pc->moneyParticles->Get<ParticleEmitter>()) {
    money->colorStart = Color::FromBytes(129, 199, 132);
    money->colorEnd = Color(0.3f, 0.7f, 0.35f, 0);
    money->rate = 18;
  }
  pc->smokeParticles = Effect("SmokeParticles", rt, Vec3(0, top + 0.1f, b.z * 0.5f - 0.4f),
                              ParticlePresets::Named("Smoke"), true);
  GameObject* spark =
      Effect("HitSpark", rt, Vec3(0, ride, b.z * 0.5f), ParticlePresets::Named("Sparks"), false);
  // Here the controller gets the emitter itself, whereas for money and smoke it gets the object to
  // switch.
  pc->hitSpark = spark->Get<ParticleEmitter>();
  // Shown at each knock, the sparks hide themselves once the burst is over.
  spark->Add<DisableScript>()->delay = 1.0f;

  // By night the lamps glow and throw a beam on the road ahead.
  const VehicleData::Headlights& lights = VehicleData::DefaultHeadlights();
  // Lamps and beam hang below this one node, which carries the NightLight for them.
  GameObject* headlights = Node("Headlights", rt, Vec3::Zero());
  headlights->Add<NightLight>();
  auto glow = Material::Unlit(lights.glow);
  for (float x : {-b.x * 0.35f, b.x * 0.35f}) {
    GameObject* lamp =
        Node("Lamp", &headlights->transform(), Vec3(x, ride + b.y * 0.65f, b.z * 0.5f + 0.05f));
    lamp->transform().SetLocalScale(Vec3(0.38f, 0.18f, 0.04f));
    lamp->Add<MeshRenderer>(Mesh::Box(), glow);
  }
  // Works on a copy, since the headlight settings are shared. beamAlpha replaces whatever alpha
  // the colour had, and the material must be marked transparent for it to count.
  Color beamColor = lights.beam;
  beamColor.a = lights.beamAlpha;
  auto beam = Material::Unlit(beamColor);
  beam->transparent = true;
  GameObject* ray = Node("Beam", &headlights->transform(), Vec3(0, 0.1f, b.z * 0.5f));
  ray->Add<MeshRenderer>(LightArt::Beam(b.x * 1.2f, lights.width, lights.length), beam);

  // These values are the same for every vehicle built here; what differs between entries comes
  // from tuning and size.
  pc->camMoveSpeed = 2.5f;
  pc->camReturnSpeed = 2.0f;
  pc->p_MoveSpeed = 3.0f;
  pc->forceStrength = 250.0f;
  return root;
}

// With no suspension to settle the wheels, the tyres are placed straight at height r. The axle
// positions use Build's formulas and should change along with them.
GameObject* VehicleBuilder::BuildShowpiece(const VehicleData& d) {
  const Shapes& k = Kit();
  const CarTuning& t = d.tuning;
  const Shape sh = ShapeOf(d);
  const Vec3& b = sh.body;
  const float r = t.wheelRadius;
  const float ride = r + 0.15f;

  GameObject* root = GameObject::Create(d.name);
  GameObject* model = Node("Model", &root->transform(), Vec3::Zero());
  model->Add<MeshRenderer>(BodyMesh(d, ride), k.white);
  // The wheels where they stand when the car rests on its springs: touching the ground.
  const float hx = b.x * 0.5f - 0.05f;
  const float hz = b.z * 0.5f - r - 0.25f;
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const Vec3 spots[4] = {{-hx, r, hz}, {hx, r, hz}, {-hx, r, -hz}, {hx, r, -hz}};
  for (int i = 0; i < 4; ++i) {
    GameObject* tyre = Node(names[i], &root->transform(), spots[i]);
    tyre->transform().SetLocalScale(Vec3(r * 2, r * 2, r * 2));
    tyre->Add<MeshRenderer>(k.wheel, k.white);
  }
  return root;
}

// The factory captures the index and looks the entry up when it runs. Default() keeps its list for
// the whole run, so the index stays valid. Vehicles made this way get the default stat effects.
void VehicleBuilder::Register(Engine& engine) {
  const auto& list = VehicleData::Default();
  for (size_t i = 0; i < list.size(); ++i)
    engine.RegisterTemplate(std::string(kPrefix) + std::to_string(i),
                            [i](Engine&) { return Build(VehicleData::Default()[i]); });
}

}  // namespace ff
