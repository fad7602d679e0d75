/*
 * Carries a ray hit as plain values and non-owning pointers.
 */
#pragma once
#include "engine/core/Vec3.h"

namespace ff {

class Collider;
class Rigidbody;

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* body = nullptr;
};

}  // namespace ff
