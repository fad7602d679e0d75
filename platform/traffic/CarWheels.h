#pragma once
#include <array>

#include "engine/physics/WheelCollider.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;

// The four wheels of a car, sorted by where they sit on it (front has positive local z, left negative x).
struct CarWheels {
  Ref<WheelCollider> frontLeft, frontRight, rearLeft, rearRight;

  // Fills the empty places from the wheel colliders below the car; false unless all four are set.
  bool Find(GameObject& car);
  bool Complete() const { return frontLeft && frontRight && rearLeft && rearRight; }
  std::array<WheelCollider*, 4> All() const {
    return {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()};
  }
};

}  // namespace ff
