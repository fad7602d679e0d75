/*
 * Assembles a police car from boxes and cylinders, placed by arithmetic on the body size and wheel
 * radius, and wires them to its driver. Build puts the physics on the root and the drawn body
 * under one child, then adds the sensors and four pairs of wheel objects, handing each to the
 * driver as it is made. Register loads the data once and leaves a template function that calls
 * Build for each car.
 */
#include "content/police/PoliceCarBuilder.h"

#include <memory>
#include <string>

#include "content/police/PoliceCarData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/level/AIDriving.h"

namespace ff {
namespace {

// The meshes and materials of one car, made afresh in each Build and shared among its parts.
// Shared pointers let the renderers go on using them after the kit itself is gone.
struct Kit {
  std::shared_ptr<const Mesh> box = Mesh::Box();
  std::shared_ptr<const Mesh> tyre = Mesh::Cylinder(0.5f, 1.0f, 10);
  std::shared_ptr<Material> body, lower, glass, trim, tyreMat, hub, head, tail;
  std::shared_ptr<Material> redOff, blueOff, redOn, blueOn;

  explicit Kit(const PoliceCarData& d) {
    body = Material::Lit(d.body);
    lower = Material::Lit(d.lower);
    glass = Material::Lit(d.glass);
    trim = Material::Lit(d.trim);
    tyreMat = Material::Lit(Color::FromBytes(30, 30, 32));
    hub = Material::Lit(Color::FromBytes(200, 205, 210));
    head = Material::Unlit(Color::FromBytes(255, 248, 220));
    tail = Material::Unlit(Color::FromBytes(200, 20, 20));
    redOff = Material::Lit(Color::Lerp(d.redLight, Color::Black(), 0.6f));
    blueOff = Material::Lit(Color::Lerp(d.blueLight, Color::Black(), 0.6f));
    redOn = Material::Unlit(d.redLight);
    blueOn = Material::Unlit(d.blueLight);
  }
};

// Each part starts as a box, with `size` as its full extent; the wheel parts swap the mesh
// afterwards. No collider is added here.
GameObject* Part(const Kit& k, const char* name, Transform* parent, std::shared_ptr<Material> mat,
                 const Vec3& pos, const Vec3& size) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(pos);
  o->transform().SetLocalScale(size);
  o->Add<MeshRenderer>(k.box, std::move(mat));
  return o;
}

GameObject* Empty(const char* name, Transform* parent, const Vec3& pos, float yaw = 0) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(pos);
  o->transform().SetLocalRotation(Quat::Euler(0, yaw, 0));
  return o;
}

}  // namespace

GameObject* PoliceCarBuilder::Build(const PoliceCarData& d, Transform* parent) {
  Kit k(d);
  GameObject* root = GameObject::Create("PoliceCar", parent);
  Transform* t = &root->transform();
  const Vec3& s = d.bodySize;
  const float r = d.wheelRadius;
  // Heights count up from the car's origin. With the default body height 0.8 and wheel radius
  // 0.36, ride is 0.48, mid 0.88 and top 1.28.
  const float ride = r + 0.12f;         // bottom of the chassis above the car's origin
  const float mid = ride + s.y * 0.5f;  // chassis centre
  const float top = ride + s.y;         // chassis top
  const float halfW = s.x * 0.5f, halfL = s.z * 0.5f;

  root->Add<BlobShadow>()->size = Vec3(s.x * 1.15f, 0, s.z * 1.08f);
  auto* rb = root->Add<Rigidbody>(d.mass);
  rb->SetDamping(d.linearDamping, d.angularDamping);
  // One box over the lower chassis: a ram meets one collider of the taxi (its body, below any cabin), so it
  // counts once.
  const float hitHeight = s.y * 0.75f;
  // By default the box is 0.6 high and centred at 0.78, so it spans 0.48 to 1.08 and leaves the
  // top 0.2 of the chassis outside it.
  root->Add<BoxCollider>(Vec3{s.x, hitHeight, s.z})->SetCenter({0, ride + hitHeight * 0.5f, 0});

  GameObject* model = GameObject::Create("Body", t);
  Transform* m = &model->transform();
  // The two halves meet without a gap: for a height of 0.8 the lower fills 0 to 0.48 above ride
  // and the upper 0.48 to 0.8.
  Part(k, "Lower", m, k.lower, {0, ride + s.y * 0.3f, 0}, {s.x, s.y * 0.6f, s.z});
  Part(k, "Upper", m, k.body, {0, ride + s.y * 0.8f, 0}, {s.x * 0.98f, s.y * 0.4f, s.z * 0.98f});
  Part(k, "DoorStripeL", m, k.body, {-halfW - 0.01f, ride + s.y * 0.35f, -0.1f},
       {0.02f, s.y * 0.3f, s.z * 0.45f});
  Part(k, "DoorStripeR", m, k.body, {halfW + 0.01f, ride + s.y * 0.35f, -0.1f},
       {0.02f, s.y * 0.3f, s.z * 0.45f});
  Part(k, "Cabin", m, k.glass, {0, top + 0.28f, -0.2f}, {s.x * 0.84f, 0.56f, s.z * 0.48f});
  Part(k, "Roof", m, k.body, {0, top + 0.58f, -0.2f}, {s.x * 0.86f, 0.06f, s.z * 0.42f});
  Part(k, "BumperF", m, k.trim, {0, ride + 0.12f, halfL + 0.04f}, {s.x * 1.02f, 0.22f, 0.12f});
  Part(k, "BumperB", m, k.trim, {0, ride + 0.12f, -halfL - 0.04f}, {s.x * 1.02f, 0.22f, 0.12f});
  Part(k, "HeadL", m, k.head, {-halfW * 0.7f, mid + 0.1f, halfL + 0.01f}, {0.32f, 0.14f, 0.04f});
  Part(k, "HeadR", m, k.head, {halfW * 0.7f, mid + 0.1f, halfL + 0.01f}, {0.32f, 0.14f, 0.04f});
  Part(k, "TailL", m, k.tail, {-halfW * 0.7f, mid + 0.1f, -halfL - 0.01f}, {0.3f, 0.14f, 0.04f});
  Part(k, "TailR", m, k.tail, {halfW * 0.7f, mid + 0.1f, -halfL - 0.01f}, {0.3f, 0.14f, 0.04f});

  // The light bar: dark covers always shown, the lit lamps switched by the driver.
  const float barY = top + 0.68f, barZ = -0.1f;
  Part(k, "LightBar", m, k.trim, {0, barY - 0.05f, barZ}, {s.x * 0.7f, 0.06f, 0.3f});
  Part(k, "RedCover", m, k.redOff, {-s.x * 0.17f, barY + 0.04f, barZ}, {s.x * 0.32f, 0.12f, 0.26f});
  Part(k, "BlueCover", m, k.blueOff, {s.x * 0.17f, barY + 0.04f, barZ}, {s.x * 0.32f, 0.12f, 0.26f});
  // Each lamp is slightly larger than its cover, 0.33 against 0.32 of the body width, so an active
  // lamp hides the cover and an inactive one reveals it.
  GameObject* red =
      Part(k, "Red", m, k.redOn, {-s.x * 0.17f, barY + 0.045f, barZ}, {s.x * 0.33f, 0.13f, 0.27f});
  GameObject* blue =
      Part(k, "Blue", m, k.blueOn, {s.x * 0.17f, barY + 0.045f, barZ}, {s.x * 0.33f, 0.13f, 0.27f});
  blue->SetActive(false);

  auto* ai = root->Add<AIDriving>();
  ai->rb = rb;
  ai->throttle = d.throttle;
  ai->centerOfMass = d.centerOfMass;
  ai->red = red;
  ai->blue = blue;
  ai->targeter = &Empty("Targeter", t, {0, mid, 0})->transform();
  // Just ahead of the front bumper, so no ray starts inside the car.
  const float sensorZ = halfL + 0.2f;
  // With the default length 4.3, sensorZ is 2.35, which is 0.1 past the bumper's front face at
  // 2.25. The side sensors turn outwards by equal and opposite yaws.
  ai->front = &Empty("SensorFront", t, {0, mid, sensorZ})->transform();
  ai->right = &Empty("SensorRight", t, {halfW - 0.1f, mid, sensorZ}, d.sideSensorYaw)->transform();
  ai->left = &Empty("SensorLeft", t, {-halfW + 0.1f, mid, sensorZ}, -d.sideSensorYaw)->transform();

  struct Corner {
    const char* collider;
    const char* visible;
    float x, z;
  };
  const float wx = halfW - 0.05f, wz = halfL - r - 0.35f;
  const Corner corners[4] = {{"WheelFR", "WheelFRg", wx, wz},
                             {"WheelFL", "WheelFLg", -wx, wz},
                             {"WheelBR", "WheelBRg", wx, -wz},
                             {"WheelBL", "WheelBLg", -wx, -wz}};
  // Both lists follow the order of `corners`: front right, front left, back right, back left. The
  // loop pairs them by index, so reordering just one gives the driver the wrong wheel.
  Ref<WheelCollider>* colliders[4] = {&ai->wheelFR, &ai->wheelFL, &ai->wheelBR, &ai->wheelBL};
  Ref<GameObject>* visibles[4] = {&ai->wheelFRg, &ai->wheelFLg, &ai->wheelBRg, &ai->wheelBLg};
  const float mountY = r + d.suspensionDistance * 0.5f;
  for (int i = 0; i < 4; ++i) {
    const Corner& c = corners[i];
    GameObject* w = Empty(c.collider, t, {c.x, mountY, c.z});
    auto* wc = w->Add<WheelCollider>();
    wc->radius = r;
    wc->suspensionDistance = d.suspensionDistance;
    wc->spring = d.spring;
    wc->damper = d.damper;
    wc->forwardGrip = d.forwardGrip;
    wc->sidewaysGrip = d.sidewaysGrip;
    *colliders[i] = wc;
    // The visible wheel is placed in world space by the driver; its tyre lies on its side inside it.
    GameObject* v = Empty(c.visible, t, {c.x, mountY, c.z});
    // The cylinder is 1 across and 1 high, so these scales make a tyre of radius r, 0.3 wide.
    // Scale applies before rotation: the width is set on y, and the 90 degree turn about z lays it
    // along the axle.
    GameObject* tyre = Part(k, "Tyre", &v->transform(), k.tyreMat, Vec3::Zero(), {r * 2, 0.3f, r * 2});
    tyre->Get<MeshRenderer>()->mesh = k.tyre;
    tyre->transform().SetLocalRotation(Quat::Euler(0, 0, 90));
    // The hub goes on the side facing away from the car. Its outer face lies at 0.165, just past
    // the tyre's side at 0.15.
    float out = c.x > 0 ? 0.155f : -0.155f;
    GameObject* cap = Part(k, "Hub", &v->transform(), k.hub, {out, 0, 0}, {r * 1.1f, 0.02f, r * 1.1f});
    cap->Get<MeshRenderer>()->mesh = k.tyre;
    cap->transform().SetLocalRotation(Quat::Euler(0, 0, 90));
    *visibles[i] = v;
  }
  return root;
}

// The lambda shares ownership of the data, which therefore lasts as long as the template. The file
// is read here and not per car, so later edits to it need another Register.
void PoliceCarBuilder::Register(Engine& engine, const std::string& dataFolder) {
  auto data = std::make_shared<PoliceCarData>(PoliceCarData::Load(dataFolder + "/police.json"));
  engine.RegisterTemplate(std::string(kTemplate), [data](Engine&) { return Build(*data); });
}

}  // namespace ff
