/*
 * Assembles a dinosaur as a tree of game objects made from a few stretched primitive meshes. Make
 * creates the root, wraps it in a Builder that holds three materials tinted from the skin colour,
 * and lets the species string pick one function that adds the parts. Those functions hang shapes
 * either on the root or on unscaled pivots, and all five use the same pivot names (Neck, Head,
 * Tail, Leg0 and up), so one idle component can serve them all. Meshes and accent materials come
 * from one static set shared between dinosaurs.
 */
#include "content/world/DinosaurMaker.h"

#include <memory>
#include <string>

#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/props/DinosaurIdle.h"

namespace ff {
namespace {

// The round meshes have radius 0.5 and the cylinder and cone height 1, so an object's local scale
// is directly its size in units. The low segment counts give the faceted look.
struct Shapes {
  std::shared_ptr<const Mesh> sphere = Mesh::Sphere(0.5f, 5, 8);
  std::shared_ptr<const Mesh> box = Mesh::Box();
  std::shared_ptr<const Mesh> cyl = Mesh::Cylinder(0.5f, 1.0f, 7);
  std::shared_ptr<const Mesh> cone = Mesh::Cone(0.5f, 1.0f, 7);
  std::shared_ptr<Material> eye = Material::Lit(Color::FromBytes(33, 33, 33));
  std::shared_ptr<Material> horn = Material::Lit(Color::FromBytes(255, 248, 225));
  std::shared_ptr<Material> coral = Material::Lit(Color::FromBytes(255, 112, 67));
  std::shared_ptr<Material> teal = Material::Lit(Color::FromBytes(38, 166, 154));
};

// Built on the first call and kept until the program ends. Every dinosaur shares these materials,
// so changing one at run time would recolour them all.
const Shapes& Kit() {
  static const Shapes s;
  return s;
}

// Scales the colour and leaves alpha alone. Nothing is clamped: a channel of 0.9 with the belly's
// factor of 1.25 becomes 1.125.
Color Shade(const Color& c, float f) {
  return Color(c.r * f, c.g * f, c.b * f, c.a);
}

class Builder {
 public:
  Builder(GameObject* root, const Color& skin)
      : root_(root),
        skin_(Material::Lit(skin)),
        belly_(Material::Lit(Shade(skin, 1.25f))),
        dark_(Material::Lit(Shade(skin, 0.7f))) {}

  std::shared_ptr<Material> skin() const { return skin_; }
  std::shared_ptr<Material> belly() const { return belly_; }
  std::shared_ptr<Material> dark() const { return dark_; }

  // An empty pivot under parent (the root when null).
  Transform* Pivot(const char* name, const Vec3& pos, Transform* parent = nullptr) {
    // A pivot keeps scale 1, so children can be given plain sizes and offsets, and turning it
    // swings them about this point without shearing them.
    GameObject* o = GameObject::Create(name, parent ? parent : &root_->transform());
    o->transform().SetLocalPosition(pos);
    return &o->transform();
  }
  // A shape centred at pos with the given size.
  Transform* Blob(const char* name, const std::shared_ptr<const Mesh>& mesh,
                  const std::shared_ptr<Material>& mat, const Vec3& pos, const Vec3& size,
                  Transform* parent = nullptr, const Quat& rot = Quat::Identity()) {
    GameObject* o = GameObject::Create(name, parent ? parent : &root_->transform());
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalRotation(rot);
    // The size is this object's own scale, so anything parented to a blob would be stretched with
    // it. That is why the species functions parent parts to pivots and ignore the transform
    // returned here.
    o->transform().SetLocalScale(size);
    o->Add<MeshRenderer>(mesh, mat);
    return &o->transform();
  }
  // A round shape (cylinder or cone, axis along y) stretched from a to b.
  Transform* Limb(const char* name, const std::shared_ptr<const Mesh>& mesh,
                  const std::shared_ptr<Material>& mat, const Vec3& a, const Vec3& b, float width,
                  Transform* parent = nullptr) {
    // The mesh's y axis is turned onto a-to-b, its centre put midway and its height scaled to the
    // distance. From (0, 0, 0) to (0, 0, 6) with width 0.8 gives centre (0, 0, 3) and scale (0.8,
    // 6, 0.8). The mesh's +y end lands on b, so for a cone the order of a and b decides which way
    // it points.
    Vec3 d = b - a;
    float len = d.Length();
    // Coincident ends have no direction; falling back to up avoids dividing by zero.
    Quat rot = Quat::FromToRotation(Vec3::Up(), len > 0 ? d / len : Vec3::Up());
    return Blob(name, mesh, mat, (a + b) * 0.5f, Vec3(width, len, width), parent, rot);
  }
  // Positions are in the head's frame and x is half the distance between the eyes. It should lie
  // near half the skull's width so the eyes show: the longneck's skull reaches 0.4 and its eyes
  // 0.36 + 0.09 = 0.45.
  void Eyes(Transform* head, float x, float y, float z, float size) {
    Blob("EyeL", Kit().sphere, Kit().eye, Vec3(-x, y, z), Vec3(size, size, size), head);
    Blob("EyeR", Kit().sphere, Kit().eye, Vec3(x, y, z), Vec3(size, size, size), head);
  }
  // Four legs hanging from hips at height h, spread x wide and z apart.
  void Legs4(float h, float x, float zFront, float zBack, float width) {
    float zs[2] = {zFront, zBack};
    for (int i = 0; i < 4; ++i) {
      std::string name = "Leg" + std::to_string(i);
      // The low bit of i picks the side and i / 2 the pair: 0 and 1 are the front legs at -x and
      // +x, 2 and 3 the back ones. Hips are 2x apart.
      Transform* hip = Pivot(name.c_str(), Vec3(i % 2 ? x : -x, h, zs[i / 2]));
      Limb("Shin", Kit().cyl, dark_, Vec3::Zero(), Vec3(0, -h, 0), width, hip);
      // The foot is 0.2 * width thick and centred half of that above -h, so its sole lies exactly
      // h below the hip, at y = 0 of the root.
      Blob("Foot", Kit().box, dark_, Vec3(0, -h + 0.1f * width, 0.15f * width),
           Vec3(width * 1.2f, 0.2f * width, width * 1.4f), hip);
    }
  }
  void Legs2(float h, float x, float z, float width) {
    for (int i = 0; i < 2; ++i) {
      std::string name = "Leg" + std::to_string(i);
      Transform* hip = Pivot(name.c_str(), Vec3(i ? x : -x, h, z));
      // The thigh reaches from 0.15h above the hip to 0.45h below it, overlapping the shin that
      // starts at 0.3h, so no gap opens at the knee.
      Blob("Thigh", Kit().sphere, skin_, Vec3(0, -h * 0.15f, 0), Vec3(width * 1.6f, h * 0.6f, width * 1.8f),
           hip);
      Limb("Shin", Kit().cyl, dark_, Vec3(0, -h * 0.3f, 0), Vec3(0, -h, -0.1f * h), width, hip);
      // Thickness is fixed at 0.16 here, whatever the width; the 0.08 offset is half of it and
      // must change with it to keep the sole on the ground.
      Blob("Foot", Kit().box, dark_, Vec3(0, -h + 0.08f, 0.25f * width),
           Vec3(width * 1.3f, 0.16f, width * 2.2f), hip);
    }
  }

 private:
  GameObject* root_;
  std::shared_ptr<Material> skin_, belly_, dark_;
};

void Longneck(Builder& b) {
  const Shapes& k = Kit();
  b.Blob("Body", k.sphere, b.skin(), Vec3(0, 3.6f, 0), Vec3(3.0f, 2.7f, 5.2f));
  b.Blob("Belly", k.sphere, b.belly(), Vec3(0, 3.1f, 0), Vec3(2.6f, 1.8f, 4.4f));
  b.Legs4(3.0f, 1.0f, 1.6f, -1.6f, 0.9f);
  Transform* neck = b.Pivot("Neck", Vec3(0, 4.3f, 2.0f));
  // The neck is modelled straight along +z and raised by its pivot. The head sits 6.2 along it, at
  // about 4.3 + 6.2 * sin 50° = 9.05 high, and its opposite turn of 50 levels the skull again.
  // Change both angles together.
  neck->SetLocalRotation(Quat::Euler(-50, 0, 0));
  b.Limb("NeckShape", k.cyl, b.skin(), Vec3::Zero(), Vec3(0, 0, 6.0f), 0.8f, neck);
  Transform* head = b.Pivot("Head", Vec3(0, 0, 6.2f), neck);
  head->SetLocalRotation(Quat::Euler(50, 0, 0));
  b.Blob("Skull", k.box, b.skin(), Vec3(0, 0.1f, 0.3f), Vec3(0.8f, 0.7f, 1.4f), head);
  b.Eyes(head, 0.36f, 0.3f, 0.4f, 0.18f);
  Transform* tail = b.Pivot("Tail", Vec3(0, 3.9f, -2.3f));
  b.Limb("TailShape", k.cone, b.skin(), Vec3::Zero(), Vec3(0, -1.6f, -6.5f), 1.3f, tail);
}

void Trike(Builder& b) {
  const Shapes& k = Kit();
  b.Blob("Body", k.sphere, b.skin(), Vec3(0, 1.7f, 0), Vec3(2.3f, 1.9f, 3.8f));
  b.Legs4(1.2f, 0.75f, 1.1f, -1.1f, 0.6f);
  Transform* neck = b.Pivot("Neck", Vec3(0, 1.8f, 1.8f));
  Transform* head = b.Pivot("Head", Vec3(0, 0, 0.4f), neck);
  b.Blob("Skull", k.box, b.skin(), Vec3(0, -0.1f, 0.5f), Vec3(1.0f, 0.9f, 1.3f), head);
  // A thin disc whose axis is tipped 70 degrees from vertical towards +z, so it stands nearly
  // upright behind the face.
  b.Blob("Frill", k.cyl, Kit().coral, Vec3(0, 0.35f, 0), Vec3(2.0f, 0.15f, 1.7f), head,
         Quat::Euler(70, 0, 0));
  // The horns start inside the skull box, which hides their open joint, and taper towards the
  // second point.
  b.Limb("HornL", k.cone, Kit().horn, Vec3(-0.3f, 0.25f, 0.6f), Vec3(-0.35f, 0.6f, 1.7f), 0.22f, head);
  b.Limb("HornR", k.cone, Kit().horn, Vec3(0.3f, 0.25f, 0.6f), Vec3(0.35f, 0.6f, 1.7f), 0.22f, head);
  b.Limb("HornN", k.cone, Kit().horn, Vec3(0, -0.1f, 1.1f), Vec3(0, 0.25f, 1.5f), 0.18f, head);
  b.Eyes(head, 0.45f, 0.15f, 0.6f, 0.14f);
  Transform* tail = b.Pivot("Tail", Vec3(0, 1.8f, -1.7f));
  b.Limb("TailShape", k.cone, b.skin(), Vec3::Zero(), Vec3(0, -0.9f, -2.4f), 0.8f, tail);
}

void Plated(Builder& b) {
  const Shapes& k = Kit();
  b.Blob("Body", k.sphere, b.skin(), Vec3(0, 1.9f, -0.2f), Vec3(2.0f, 2.2f, 4.2f));
  b.Legs4(1.3f, 0.7f, 1.2f, -1.2f, 0.55f);
  for (int i = 0; i < 5; ++i) {
    float z = 1.4f - i * 0.75f;
    // Heights peak at the middle plate: 0.7, 1.0, 1.3, 1.0, 0.7. Each centre is 0.4h above 2.9, so
    // a plate's lower edge is 0.1h below that line; the middle one spans 2.77 to 4.07.
    float h = 0.7f + 0.3f * (2 - std::abs(i - 2));
    b.Blob("Plate", k.box, i % 2 ? Kit().coral : Kit().teal, Vec3(0, 2.9f + h * 0.4f, z),
           Vec3(0.15f, h, 0.7f), nullptr, Quat::Euler(0, 0, 0));
  }
  Transform* neck = b.Pivot("Neck", Vec3(0, 1.6f, 1.9f));
  Transform* head = b.Pivot("Head", Vec3(0, -0.2f, 0.5f), neck);
  b.Blob("Skull", k.box, b.skin(), Vec3(0, 0, 0.3f), Vec3(0.55f, 0.5f, 0.9f), head);
  b.Eyes(head, 0.26f, 0.12f, 0.4f, 0.1f);
  Transform* tail = b.Pivot("Tail", Vec3(0, 2.0f, -2.1f));
  b.Limb("TailShape", k.cone, b.skin(), Vec3::Zero(), Vec3(0, -1.0f, -2.8f), 0.7f, tail);
  // Parented to the tail pivot, with coordinates in its frame, so the spikes swing with the tail.
  b.Limb("Spike", k.cone, Kit().horn, Vec3(0.2f, -0.7f, -2.2f), Vec3(0.9f, -0.4f, -2.5f), 0.15f, tail);
  b.Limb("Spike", k.cone, Kit().horn, Vec3(-0.2f, -0.7f, -2.2f), Vec3(-0.9f, -0.4f, -2.5f), 0.15f, tail);
}

void Rex(Builder& b) {
  const Shapes& k = Kit();
  // Body and belly share the same 15 degree tilt, which lifts the chest; tilting one alone would
  // pull them apart.
  b.Blob("Body", k.sphere, b.skin(), Vec3(0, 3.4f, 0), Vec3(2.2f, 2.4f, 4.0f), nullptr,
         Quat::Euler(-15, 0, 0));
  b.Blob("Belly", k.sphere, b.belly(), Vec3(0, 3.1f, 0.4f), Vec3(1.8f, 1.9f, 3.0f), nullptr,
         Quat::Euler(-15, 0, 0));
  b.Legs2(2.6f, 0.75f, -0.4f, 0.55f);
  b.Limb("ArmL", k.cyl, b.dark(), Vec3(-0.6f, 3.4f, 1.5f), Vec3(-0.7f, 2.9f, 2.0f), 0.2f);
  b.Limb("ArmR", k.cyl, b.dark(), Vec3(0.6f, 3.4f, 1.5f), Vec3(0.7f, 2.9f, 2.0f), 0.2f);
  Transform* neck = b.Pivot("Neck", Vec3(0, 4.3f, 1.6f));
  b.Limb("NeckShape", k.cyl, b.skin(), Vec3::Zero(), Vec3(0, 0.6f, 0.7f), 0.9f, neck);
  Transform* head = b.Pivot("Head", Vec3(0, 0.7f, 0.9f), neck);
  b.Blob("Skull", k.box, b.skin(), Vec3(0, 0.2f, 0.7f), Vec3(1.1f, 1.0f, 1.9f), head);
  b.Blob("Jaw", k.box, b.belly(), Vec3(0, -0.35f, 0.65f), Vec3(0.95f, 0.3f, 1.6f), head);
  b.Blob("Teeth", k.box, Kit().horn, Vec3(0, -0.15f, 0.75f), Vec3(0.9f, 0.12f, 1.4f), head);
  b.Eyes(head, 0.5f, 0.45f, 0.5f, 0.16f);
  Transform* tail = b.Pivot("Tail", Vec3(0, 3.5f, -1.8f));
  b.Limb("TailShape", k.cone, b.skin(), Vec3::Zero(), Vec3(0, -0.6f, -5.0f), 1.4f, tail);
}

void Raptor(Builder& b) {
  const Shapes& k = Kit();
  b.Blob("Body", k.sphere, b.skin(), Vec3(0, 1.2f, 0), Vec3(0.8f, 0.8f, 1.7f), nullptr,
         Quat::Euler(-10, 0, 0));
  b.Legs2(0.9f, 0.25f, -0.2f, 0.2f);
  Transform* neck = b.Pivot("Neck", Vec3(0, 1.4f, 0.7f));
  b.Limb("NeckShape", k.cyl, b.skin(), Vec3::Zero(), Vec3(0, 0.45f, 0.25f), 0.3f, neck);
  Transform* head = b.Pivot("Head", Vec3(0, 0.5f, 0.3f), neck);
  b.Blob("Skull", k.box, b.skin(), Vec3(0, 0, 0.25f), Vec3(0.35f, 0.35f, 0.7f), head);
  b.Blob("Crest", k.box, Kit().coral, Vec3(0, 0.25f, 0), Vec3(0.06f, 0.25f, 0.5f), head);
  b.Eyes(head, 0.17f, 0.08f, 0.3f, 0.08f);
  Transform* tail = b.Pivot("Tail", Vec3(0, 1.25f, -0.8f));
  b.Limb("TailShape", k.cone, b.skin(), Vec3::Zero(), Vec3(0, 0.1f, -1.9f), 0.45f, tail);
  // Hangs from the root like the body, so it stays put when neck or tail moves.
  b.Blob("Stripe", k.box, b.dark(), Vec3(0, 1.55f, -0.1f), Vec3(0.3f, 0.1f, 1.2f));
}

}  // namespace

// The root comes back without a pose of its own; the caller sets position, rotation and scale
// afterwards, as ParkBuilder does.
GameObject* DinosaurMaker::Make(std::string_view species, const Color& skin, Transform* parent, float roam,
                                unsigned seed) {
  GameObject* root = GameObject::Create("Dino_" + std::string(species), parent);
  Builder b(root, skin);
  // None of the pivots exist yet at this point; the species branch below creates them before Make
  // returns.
  auto* idle = root->Add<DinosaurIdle>();
  idle->roam = roam;
  idle->seed = seed;
  if (species == "longneck") {
    Longneck(b);
    idle->walkSpeed = 0.8f;
  } else if (species == "plated") {
    Plated(b);
    idle->walkSpeed = 0.7f;
  } else if (species == "rex") {
    Rex(b);
    idle->walkSpeed = 1.2f;
  } else if (species == "raptor") {
    Raptor(b);
    idle->walkSpeed = 2.2f;
    // The raptor alone overrides the turn speed; the others keep the component's default.
    idle->turnSpeed = 90;
  } else {
    // Matching is exact, so a misspelt or differently cased species lands here too, while the
    // root's name still carries the string that was asked for.
    Trike(b);
    idle->walkSpeed = 0.9f;
  }
  // Ground footprint, x across and z along the body. This chain repeats the species test above, so
  // a new species needs an entry in both or it gets the trike's shadow.
  Vec3 shadow = species == "longneck" ? Vec3(3, 0, 7)
                : species == "raptor" ? Vec3(1.1f, 0, 2.2f)
                : species == "plated" ? Vec3(2.4f, 0, 5)
                : species == "rex"    ? Vec3(2.2f, 0, 5)
                                      : Vec3(2.4f, 0, 4.5f);
  root->Add<BlobShadow>()->size = shadow;
  return root;
}

}  // namespace ff
