/*
 * Assembles a car from a shape: a root, a raised body box, four wheels placed by sign at the
 * corners, and a Rigidbody on the root.
 */
#include "platform/traffic/CarBody.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

namespace ff {

GameObject* CarBody::Build(const std::string& name, const CarShape& shape, Transform* parent) {
  GameObject* car = GameObject::Create(name, parent);
  GameObject* body = GameObject::Create("Body", &car->transform());
  body->transform().SetLocalPosition({0, shape.bodyHeight, 0});
  body->Add<BoxCollider>(shape.bodySize);
  struct Corner {
    const char* name;
    float x, z;
  };
  const Corner corners[] = {{"WheelFL", -1, 1}, {"WheelFR", 1, 1}, {"WheelRL", -1, -1}, {"WheelRR", 1, -1}};
  for (const Corner& c : corners) {
    GameObject* w = GameObject::Create(c.name, &car->transform());
    // Half the track and wheelbase to each side: the default shape puts "WheelFL" at x = -0.8, z =
    // 1.3.
    w->transform().SetLocalPosition(
        {c.x * shape.track * 0.5f, shape.mountHeight, c.z * shape.wheelBase * 0.5f});
    w->Add<WheelCollider>()->radius = shape.wheelRadius;
  }
  // The body comes last so it is built with all its parts at once.
  Rigidbody* rb = car->Add<Rigidbody>(shape.mass);
  // Below the centre of the body box (0.51 against 0.85 by default), which makes the car harder to
  // tip over.
  rb->SetCenterOfMass({0, shape.bodyHeight * 0.6f, 0});
  return car;
}

}  // namespace ff
