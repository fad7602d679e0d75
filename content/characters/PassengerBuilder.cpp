/*
 * Assembles a passenger from simple meshes: a root with the controller and a trigger area, a
 * ground marker below it, and an animated person whose states are driven by triggers and one bool.
 * Build picks the outfit, creates the parts and then hands the person's animator and the marker to
 * the controller. Register wraps Build in engine templates, one that takes the outfits in turn and
 * one for each outfit. Meshes and a few materials are shared by the passengers, while the outfit's
 * colours get new materials for each person.
 */
#include "content/characters/PassengerBuilder.h"

#include <memory>
#include <string>

#include "content/art/ProceduralSounds.h"
#include "content/characters/CharacterClips.h"
#include "content/common/ParticlePresets.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/AnimatorParameters.h"
#include "game/level/PassengerController.h"
#include "game/props/Footstep.h"

namespace ff {
namespace {

struct Outfit {
  Color shirt, pants, skin, hair;
  bool hat;
};

const Outfit kOutfits[] = {
    {Color::FromBytes(255, 112, 67), Color::FromBytes(38, 50, 56), Color::FromBytes(255, 204, 170),
     Color::FromBytes(62, 39, 35), true},
    {Color::FromBytes(38, 166, 154), Color::FromBytes(215, 190, 140), Color::FromBytes(141, 85, 36),
     Color::FromBytes(20, 20, 20), false},
    {Color::FromBytes(255, 202, 40), Color::FromBytes(55, 71, 79), Color::FromBytes(241, 194, 125),
     Color::FromBytes(230, 180, 80), false},
    {Color::FromBytes(126, 87, 194), Color::FromBytes(120, 144, 156), Color::FromBytes(198, 134, 66),
     Color::FromBytes(40, 30, 25), true},
    {Color::FromBytes(41, 182, 246), Color::FromBytes(93, 64, 55), Color::FromBytes(255, 219, 172),
     Color::FromBytes(183, 65, 14), false},
    {Color::FromBytes(236, 64, 122), Color::FromBytes(26, 35, 126), Color::FromBytes(224, 172, 105),
     Color::FromBytes(25, 25, 25), false},
    {Color::FromBytes(156, 204, 101), Color::FromBytes(161, 136, 127), Color::FromBytes(255, 205, 180),
     Color::FromBytes(158, 158, 158), true},
    {Color::FromBytes(255, 167, 38), Color::FromBytes(0, 105, 92), Color::FromBytes(92, 58, 33),
     Color::FromBytes(10, 10, 10), false},
};
// Taken from the table, so an added outfit also widens the wrap in Build and gets its own numbered
// template in Register.
constexpr int kOutfitCount = static_cast<int>(sizeof(kOutfits) / sizeof(kOutfits[0]));

// The ball and the cylinders have radius 0.5, and the cylinders height 1, so the scale passed to
// Shape is the finished size of the part. The materials are shared too: changing one here
// recolours every passenger that uses it.
struct Shapes {
  std::shared_ptr<const Mesh> box = Mesh::Box();
  std::shared_ptr<const Mesh> ball = Mesh::Sphere(0.5f, 4, 8);
  std::shared_ptr<const Mesh> cyl = Mesh::Cylinder(0.5f, 1.0f, 8);
  std::shared_ptr<const Mesh> marker = Mesh::Cylinder(0.5f, 1.0f, 20);
  std::shared_ptr<Material> dark = Material::Lit(Color::FromBytes(33, 33, 33));
  std::shared_ptr<Material> hat = Material::Lit(Color::FromBytes(215, 190, 140));
  std::shared_ptr<Material> markerMat = Material::Unlit(Color(0.15f, 0.75f, 0.7f, 0.55f));
  Shapes() { markerMat->transparent = true; }
};

// Created on the first call and kept until the program ends, so later passengers reuse the same
// meshes.
const Shapes& Kit() {
  static const Shapes s;
  return s;
}

GameObject* Part(const char* name, Transform* parent, const Vec3& pos) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(pos);
  return o;
}

// The size becomes the new object's own scale, and nothing is hung below it. Joints are made with
// Part and left unscaled, since a parent's scale would stretch the whole limb under it.
void Shape(const char* name, Transform* parent, const std::shared_ptr<const Mesh>& mesh,
           const std::shared_ptr<Material>& mat, const Vec3& pos, const Vec3& size) {
  GameObject* o = Part(name, parent, pos);
  o->transform().SetLocalScale(size);
  o->Add<MeshRenderer>(mesh, mat);
}

// The state machine of a passenger body. Boarding: Idle/Wave -Run-> Run -Sit-> Sit -Go-> Ride; a crash:
// Ride -Panic-> Panic -> Ride; getting out: -EndRide-> GetOut -Idle-> Stand -Run-> Walk -Idle-> Idle.
std::shared_ptr<AnimClip> Seated() {
  auto sit = CharacterClips::Sit();
  // Samples only the end of Sit, where the lowering is finished; otherwise the looping Ride state
  // would sit down again on each pass.
  return std::make_shared<AnimClip>("Seated", [sit](Animator& a, float) { sit->Sample(a, 1); });
}

// Arms flailing and head shaking while still in the seat.
std::shared_ptr<AnimClip> SeatedPanic() {
  auto sit = CharacterClips::Sit();
  auto panic = CharacterClips::Panic();
  return std::make_shared<AnimClip>("SeatedPanic", [sit, panic](Animator& a, float t) {
    sit->Sample(a, 1);
    panic->Sample(a, t);
    // These have to follow the panic sample, which kicks the legs and lifts the body. They put
    // back the -90 degrees and the 0.35 drop that Sit ends with, while the arms and head keep
    // their flailing.
    a.PosePart("LeftLeg", Quat::Euler(-90, 0, 0));
    a.PosePart("RightLeg", Quat::Euler(-90, 0, 0));
    a.PosePart("Body", Quat::Euler(-5, 0, 0), Vec3(0, -0.35f, 0));
  });
}

// A state answers only to the parameters listed on it. Sit, for example, leads to GetOut or Panic
// as well as to Ride, so a ride that ends or crashes early does not depend on Go having come
// first.
void AddStates(Animator& a) {
  a.AddState("Idle", 2.0f)
      .Loop()
      .Clip(CharacterClips::Idle())
      .ToOnTrigger("Run", AnimatorParameters::kRun)
      .ToOnBool("Wave", AnimatorParameters::kTaxiNear, true);
  a.AddState("Wave", 1.0f)
      .Loop()
      .Clip(CharacterClips::Wave())
      .ToOnTrigger("Run", AnimatorParameters::kRun)
      .ToOnBool("Idle", AnimatorParameters::kTaxiNear, false);
  a.AddState("Run", 0.6f)
      .Loop()
      .Clip(CharacterClips::Run())
      .ToOnTrigger("Sit", AnimatorParameters::kSit)
      .ToOnTrigger("Idle", AnimatorParameters::kIdle);
  a.AddState("Sit", 1.0f)
      .Clip(CharacterClips::Sit())
      .ToOnTrigger("Ride", AnimatorParameters::kGo)
      .ToOnTrigger("GetOut", AnimatorParameters::kEndRide)
      .ToOnTrigger("Panic", AnimatorParameters::kPanic);
  a.AddState("Ride", 1.0f)
      .Loop()
      .Clip(Seated())
      .ToOnTrigger("Panic", AnimatorParameters::kPanic)
      .ToOnTrigger("GetOut", AnimatorParameters::kEndRide);
  // Not looped: when the clip runs out the passenger goes back to Ride, unless EndRide has already
  // led to GetOut.
  a.AddState("Panic", 2.0f)
      .Clip(SeatedPanic())
      .ToOnTrigger("GetOut", AnimatorParameters::kEndRide)
      .ToAtEnd("Ride");
  a.AddState("GetOut", 0.4f)
      .Clip(CharacterClips::Idle())
      .ToOnTrigger("Stand", AnimatorParameters::kIdle)
      .ToOnTrigger("Walk", AnimatorParameters::kRun);
  a.AddState("Stand", 2.0f).Loop().Clip(CharacterClips::Idle()).ToOnTrigger("Walk", AnimatorParameters::kRun);
  a.AddState("Walk", 0.9f).Loop().Clip(CharacterClips::Walk()).ToOnTrigger("Done", AnimatorParameters::kIdle);
  // Looks like Idle but has no direct way to Run: a passenger who has walked off must first pass
  // through Wave, when a taxi is near, before Run can start another boarding.
  a.AddState("Done", 2.0f)
      .Loop()
      .Clip(CharacterClips::Idle())
      .ToOnBool("Wave", AnimatorParameters::kTaxiNear, true);
  a.SetDefaultState("Idle");
}

// Joints are empty objects placed at the pivots, with the shapes offset from them, so turning an
// arm swings it from the shoulder. Head, arms and legs hang from Body and follow its lean and
// drop. The joint names are the ones the clips pose; renaming one would leave that part still.
GameObject* BuildPerson(const Outfit& o, Transform* parent) {
  const Shapes& k = Kit();
  auto shirt = Material::Lit(o.shirt), pants = Material::Lit(o.pants), skin = Material::Lit(o.skin),
       hair = Material::Lit(o.hair);
  GameObject* person = Part("Person", parent, Vec3::Zero());
  Transform* p = &person->transform();
  Transform* body = &Part("Body", p, Vec3(0, 0.95f, 0))->transform();
  Shape("Torso", body, k.box, shirt, Vec3(0, 0.3f, 0), Vec3(0.44f, 0.56f, 0.26f));
  Shape("Hips", body, k.box, pants, Vec3(0, 0.0f, 0), Vec3(0.42f, 0.16f, 0.25f));
  Transform* head = &Part("Head", body, Vec3(0, 0.62f, 0))->transform();
  Shape("Neck", head, k.cyl, skin, Vec3(0, 0.0f, 0), Vec3(0.12f, 0.1f, 0.12f));
  Shape("Face", head, k.ball, skin, Vec3(0, 0.17f, 0), Vec3(0.28f, 0.3f, 0.28f));
  Shape("Hair", head, k.ball, hair, Vec3(0, 0.23f, -0.03f), Vec3(0.3f, 0.22f, 0.3f));
  Shape("EyeL", head, k.ball, k.dark, Vec3(-0.06f, 0.19f, 0.13f), Vec3(0.04f, 0.05f, 0.03f));
  Shape("EyeR", head, k.ball, k.dark, Vec3(0.06f, 0.19f, 0.13f), Vec3(0.04f, 0.05f, 0.03f));
  if (o.hat) {
    Shape("HatBrim", head, k.cyl, k.hat, Vec3(0, 0.31f, 0), Vec3(0.46f, 0.03f, 0.46f));
    Shape("HatTop", head, k.cyl, k.hat, Vec3(0, 0.37f, 0), Vec3(0.28f, 0.12f, 0.28f));
  }
  for (int side = 0; side < 2; ++side) {
    // Mirrors the x offset of the arm and the leg; every other measurement is the same on both
    // sides.
    float s = side ? 1.0f : -1.0f;
    Transform* arm = &Part(side ? "RightArm" : "LeftArm", body, Vec3(0.28f * s, 0.54f, 0))->transform();
    Shape("Sleeve", arm, k.box, shirt, Vec3(0, -0.1f, 0), Vec3(0.13f, 0.22f, 0.14f));
    Shape("Forearm", arm, k.box, skin, Vec3(0, -0.33f, 0), Vec3(0.1f, 0.26f, 0.1f));
    Transform* hand = &Part(side ? "RightHand" : "LeftHand", arm, Vec3(0, -0.5f, 0))->transform();
    Shape("Palm", hand, k.ball, skin, Vec3::Zero(), Vec3(0.11f, 0.12f, 0.11f));
    Transform* leg = &Part(side ? "RightLeg" : "LeftLeg", body, Vec3(0.11f * s, -0.05f, 0))->transform();
    Shape("Thigh", leg, k.box, pants, Vec3(0, -0.42f, 0), Vec3(0.17f, 0.8f, 0.18f));
    Transform* foot = &Part(side ? "RightFoot" : "LeftFoot", leg, Vec3(0, -0.86f, 0.04f))->transform();
    Shape("Shoe", foot, k.box, k.dark, Vec3::Zero(), Vec3(0.16f, 0.08f, 0.28f));
    // The sole reaches just below the ground while the leg is upright, so each stride's footfall meets the
    // ground once. The body is kinematic: animation moves the foot.
    foot->gameObject().Add<Rigidbody>(1.0f)->SetKinematic(true);
    // With the leg upright the foot is at 0.95 - 0.05 - 0.86 = 0.04 above the ground. The box's
    // centre is 0.04 lower, at 0, and its height of 0.06 takes the sole to -0.03. A change to the
    // body's height or the leg's length has to be matched here, or the footfalls change.
    auto* sole = foot->gameObject().Add<BoxCollider>(Vec3(0.16f, 0.06f, 0.28f));
    sole->SetTrigger(true);
    sole->SetCenter(Vec3(0, -0.04f, 0));
    auto* step = foot->gameObject().Add<AudioSource>();
    step->clip = ProceduralSounds::Footstep();
    step->SetVolume(0.35f);
    foot->gameObject().Add<Footstep>();
  }
  auto* anim = person->Add<Animator>();
  AddStates(*anim);
  // The camera looks here; it stays the body's last child.
  Part("LookTarget", p, Vec3(0, 1.45f, 0));
  return person;
}

}  // namespace

int PassengerBuilder::OutfitCount() {
  return kOutfitCount;
}

GameObject* PassengerBuilder::Build(int outfit) {
  // Turns any number into a valid index: 8 becomes 0, and -1 becomes -1 + 8 = 7, because % keeps
  // the sign of a negative number.
  outfit = ((outfit % kOutfitCount) + kOutfitCount) % kOutfitCount;
  GameObject* root = GameObject::Create("Passenger");
  auto* pc = root->Add<PassengerController>();
  auto* area = root->Add<BoxCollider>(Vec3(10.0f, 3.0f, 10.0f));
  area->SetTrigger(true);
  // Half the height, so the box stands on the ground instead of being sunk halfway into it.
  area->SetCenter(Vec3(0, 1.5f, 0));

  GameObject* marker = Part("PickUpZone", &root->transform(), Vec3::Zero());
  GameObject* disc = Part("Disc", &marker->transform(), Vec3(0, 0.06f, 0));
  disc->transform().SetLocalScale(Vec3(3.2f, 0.02f, 3.2f));
  disc->Add<MeshRenderer>(Kit().marker, Kit().markerMat);
  auto* glow = marker->Add<ParticleEmitter>(ParticlePresets::Named("ZoneMarker"));
  glow->playOnStart = true;
  // A little less than the disc's radius of 3.2 / 2 = 1.6, so the particles start inside its rim.
  glow->emitRadius = 1.4f;

  GameObject* person = BuildPerson(kOutfits[outfit], &root->transform());
  person->Add<BlobShadow>()->size = Vec3(0.9f, 0, 0.9f);
  pc->passengerAnim = person->Get<Animator>();
  pc->pickUpZone = marker;
  return root;
}

void PassengerBuilder::Register(Engine& engine) {
  // The counter is shared with the lambda, which keeps it alive after Register returns and lets
  // copies of the lambda go on counting together. It just grows; Build wraps it, so the ninth
  // spawn wears outfit 0 again. The numbered templates do not advance it.
  auto next = std::make_shared<int>(0);
  engine.RegisterTemplate(std::string(kTemplate), [next](Engine&) { return Build((*next)++); });
  for (int i = 0; i < kOutfitCount; ++i)
    engine.RegisterTemplate(std::string(kTemplate) + "/" + std::to_string(i),
                            [i](Engine&) { return Build(i); });
}

}  // namespace ff
