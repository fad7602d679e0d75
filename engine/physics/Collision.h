#pragma once
#include <vector>

#include "engine/core/Vec3.h"

namespace ff {

class Collider;
class Rigidbody;
class GameObject;

// One point where two colliders touch. The normal points from the other collider toward the receiver.
struct ContactPoint {
  Vec3 point;
  Vec3 normal;
  float separation = 0;  // negative while the shapes overlap
};

// What a collider's object learns when a collision begins: who it touched and where.
struct Collision {
  Collider* other = nullptr;          // the collider touched
  Rigidbody* otherBody = nullptr;     // its rigid body, or null for a static collider
  GameObject* otherObject = nullptr;  // the object carrying that collider
  std::vector<ContactPoint> contacts;
};

}  // namespace ff
