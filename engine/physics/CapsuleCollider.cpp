#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace ff {

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) {
  float r = std::max(radius_ * std::max(scale.x, scale.z), 0.001f);
  float h = height_ * scale.y;
  // The cylinder part between the caps; a capsule shorter than its diameter is a sphere.
  float mid = std::max(h - 2 * r, 0.0f);
  return std::make_unique<btCapsuleShape>(r, mid);
}

}  // namespace ff
