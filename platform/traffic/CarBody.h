#pragma once
#include <string>

#include "engine/core/Vec3.h"

namespace ff {

class GameObject;
class Transform;

// Proportions of a plain four-wheeled car.
struct CarShape {
  float mass = 1200.0f;
  Vec3 bodySize{1.8f, 0.9f, 4.2f};
  float bodyHeight = 0.85f;  // centre of the body box above the car's origin
  float wheelBase = 2.6f;    // front to rear axle
  float track = 1.6f;        // left to right wheel
  float wheelRadius = 0.35f;
  float mountHeight = 0.55f;  // suspension top above the car's origin
};

// Builds a car object: a Rigidbody root whose origin rests near the ground, a "Body" child with a box
// collider and four WheelCollider children "WheelFL", "WheelFR", "WheelRL", "WheelRR".
class CarBody {
 public:
  static GameObject* Build(const std::string& name, const CarShape& shape = {}, Transform* parent = nullptr);
};

}  // namespace ff
