/*
 * Builds the static floor and the car resting above it for tests that need a drivable scene.
 */
#include "tests/support/Ground.h"

#include "engine/physics/BoxCollider.h"
#include "platform/traffic/CarBody.h"

namespace ff::testing {

GameObject* Ground(float size) {
  GameObject* ground = GameObject::Create("Ground");
  // A box 1 high centred at -0.5 spans -1 to 0.
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->Add<BoxCollider>(Vec3{size, 1, size});
  return ground;
}

GameObject* CarOnGround(const std::string& name, float groundSize) {
  Ground(groundSize);
  GameObject* car = CarBody::Build(name);
  car->transform().SetPosition({0, 0.2f, 0});
  return car;
}

}  // namespace ff::testing
