#pragma once
#include "engine/core/Vec3.h"
#include "engine/physics/RaycastHit.h"

namespace ff {

// Queries on the current engine's physics world.
class Physics {
 public:
  // Casts a ray from origin along direction (normalised here) up to maxDistance and reports the closest
  // non-trigger collider. False when nothing is hit, the direction is zero or the distance is not positive.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance);
};

}  // namespace ff
