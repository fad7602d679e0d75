/*
 * Makes a Bullet sphere from the radius and scale, and signals a shape change when the radius is
 * set.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace ff {

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) {
  float s = std::max({scale.x, scale.y, scale.z});
  // Radius 0.5 at scale (1, 3, 2) gives 1.5; the floor keeps the radius positive.
  return std::make_unique<btSphereShape>(std::max(radius_ * s, 0.001f));
}

}  // namespace ff
