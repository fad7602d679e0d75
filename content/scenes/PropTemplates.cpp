/*
 * Builds the test drive's props and car, each by a function registered under a template name.
 * RegisterAll reads the JSON data and makes one kit of meshes and materials. The registered
 * functions share that kit through a captured pointer, so making an object later reads no file and
 * builds no prop mesh. An edited test_drive.json therefore reaches these templates only when
 * RegisterAll runs again.
 */
#include "content/scenes/PropTemplates.h"

#include <tuple>

#include "content/common/ContentData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/core/GameTags.h"
#include "game/props/WheelVisual.h"
#include "platform/vehicle/CarController.h"

namespace ff {
namespace {

// Held by shared_ptr and captured by value in each registered function, so it lives as long as the
// last template that uses it.
struct Kit {
  TestDriveData data;
  std::shared_ptr<const Mesh> tree, rock, box;
  std::shared_ptr<Material> white, coral, teal;
};

// The trunk, leaf and rock colours go into the meshes themselves, which is why trees and rocks are
// drawn with the white material. Boxes share one plain mesh and take their colour from the coral
// or teal material instead.
std::shared_ptr<Kit> MakeKit() {
  auto k = std::make_shared<Kit>();
  k->data = TestDriveData::Load(ContentData::Path("test_drive.json"));
  const TestDriveData& d = k->data;
  MeshBuilder tree;
  tree.Add(*Mesh::Cylinder(0.22f, 1.6f, 7), {0, 0.8f, 0}, Quat::Identity(), Vec3::One(), d.trunk);
  tree.Add(*Mesh::Cone(1.5f, 2.4f, 8), {0, 2.4f, 0}, Quat::Identity(), Vec3::One(), d.leaves);
  tree.Add(*Mesh::Cone(1.1f, 1.9f, 8), {0, 3.5f, 0}, Quat::Euler(0, 22, 0), Vec3::One(),
           Color::Lerp(d.leaves, Color::White(), 0.15f));
  k->tree = tree.Build();
  MeshBuilder rock;
  rock.Add(*Mesh::Sphere(0.5f, 4, 7), {0, 0.35f, 0}, Quat::Euler(8, 0, 12), {1, 0.75f, 1}, d.rock);
  k->rock = rock.Build();
  k->box = Mesh::Box();
  k->white = Material::Lit(Color::White());
  k->coral = Material::Lit(d.coral);
  k->teal = Material::Lit(d.teal);
  return k;
}

// Makes a child that only draws. The scale stays on this child, so the bodies and colliders on
// other objects keep the sizes they were given.
GameObject* Visual(const std::string& name, Transform* parent, std::shared_ptr<const Mesh> mesh,
                   std::shared_ptr<Material> mat, const Vec3& pos, const Vec3& scale = Vec3::One()) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(pos);
  o->transform().SetLocalScale(scale);
  o->Add<MeshRenderer>(std::move(mesh), std::move(mat));
  return o;
}

}  // namespace

// The root's origin lies at ground level, and all heights are measured up from it. With a wheel
// radius of 0.35 and a body 0.6 high, the chassis floor is at 0.5 and its centre at 0.8.
GameObject* PropTemplates::BuildCar(const TestDriveData& d) {
  const auto& c = d.car;
  const CarTuning& t = c.tuning;
  GameObject* root = GameObject::Create("TestCar");
  root->SetTag(GameTags::kPlayer);
  // The wheels carry the body: the chassis sits above them with its collider, the wheels hang below it.
  float wheelRadius = t.wheelRadius;
  float ride = wheelRadius + 0.15f;
  root->Add<Rigidbody>(t.mass);
  root->Add<BoxCollider>(c.bodySize)->SetCenter({0, ride + c.bodySize.y * 0.5f, 0});
  root->Add<CarController>(t);
  // Unit meshes shared by all cars and sized by each part's scale. The materials below are made
  // anew for each car from its own colours.
  static auto box = Mesh::Box();
  static auto wheel = Mesh::Cylinder(0.5f, 1.0f, 12);
  auto body = Material::Lit(c.bodyColor);
  auto cabin = Material::Lit(c.cabinColor);
  auto tyre = Material::Lit(c.tyreColor);
  GameObject* model = GameObject::Create("Body", &root->transform());
  // Same centre and size as the BoxCollider on the root; change both together or the car will
  // collide where it isn't drawn.
  Visual("Chassis", &model->transform(), box, body, {0, ride + c.bodySize.y * 0.5f, 0}, c.bodySize);
  Visual("Cabin", &model->transform(), box, cabin, {0, ride + c.bodySize.y + 0.32f, -0.25f},
         {c.bodySize.x * 0.86f, 0.64f, c.bodySize.z * 0.5f});
  Visual("Sign", &model->transform(), box, body, {0, ride + c.bodySize.y + 0.74f, -0.25f},
         {0.7f, 0.2f, 0.35f});
  // The axles sit one wheel radius plus 0.15 in from the body's ends: a body 4 long with a radius
  // of 0.35 puts them at 1.5, so the tyres end at 1.85, inside the 2.0 of the body.
  float hx = c.bodySize.x * 0.5f, hz = c.bodySize.z * 0.5f - wheelRadius - 0.15f;
  // Half the suspension travel above the wheel radius, so that at mid travel the tyre just touches
  // y = 0. With a radius of 0.35 and a travel of 0.2 the mount is at 0.45, and a wheel hanging 0.1
  // below it has its centre at 0.35.
  float mountY = wheelRadius + t.suspensionDistance * 0.5f;
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  Vec3 spots[4] = {{-hx, mountY, hz}, {hx, mountY, hz}, {-hx, mountY, -hz}, {hx, mountY, -hz}};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = GameObject::Create(names[i], &root->transform());
    w->transform().SetLocalPosition(spots[i]);
    auto* collider = w->Add<WheelCollider>();
    collider->radius = wheelRadius;
    collider->suspensionDistance = t.suspensionDistance;
    // WheelVisual works on the hub, while the tyre is a child with a fixed tilt of its own, so the
    // two rotations don't overwrite each other.
    GameObject* hub = GameObject::Create("Hub", &w->transform());
    hub->Add<WheelVisual>()->wheel = collider;
    // The unit cylinder has radius 0.5, so twice the wheel radius gives the right size, and 0.32
    // becomes the tyre's width once the quarter turn lays the axis sideways.
    GameObject* tyreObj = Visual("Tyre", &hub->transform(), wheel, tyre, Vec3::Zero(),
                                 {wheelRadius * 2, 0.32f, wheelRadius * 2});
    tyreObj->transform().SetLocalRotation(Quat::Euler(0, 0, 90));
  }
  return root;
}

void PropTemplates::RegisterAll(Engine& engine) {
  auto kit = MakeKit();
  engine.RegisterTemplate("Props/Tree", [kit](Engine&) {
    GameObject* o = GameObject::Create("Tree");
    o->Add<MeshRenderer>(kit->tree, kit->white);
    return o;
  });
  engine.RegisterTemplate("Props/Rock", [kit](Engine&) {
    GameObject* o = GameObject::Create("Rock");
    o->Add<MeshRenderer>(kit->rock, kit->white);
    return o;
  });
  for (auto [path, name, mat] :
       {std::tuple{"Props/Box", "Box", kit->coral}, std::tuple{"Props/Crate", "Crate", kit->teal}}) {
    // The name and material are copied into the function because the loop variables are gone by
    // the time a template is built.
    engine.RegisterTemplate(path, [kit, name = std::string(name), mat = mat](Engine&) {
      GameObject* o = GameObject::Create(name);
      o->SetTag(GameTags::kObstacle);
      // Raised by half its height, like the collider below, so the object's origin is at the
      // middle of its base.
      Visual("Model", &o->transform(), kit->box, mat, {0, 0.5f, 0});
      // Kinematic until something knocks it away.
      o->Add<Rigidbody>(40.0f)->SetKinematic(true);
      o->Add<BoxCollider>(Vec3::One())->SetCenter({0, 0.5f, 0});
      return o;
    });
  }
  engine.RegisterTemplate("Vehicles/TestCar", [kit](Engine&) { return BuildCar(kit->data); });
}

}  // namespace ff
