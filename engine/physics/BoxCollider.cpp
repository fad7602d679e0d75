#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace ff {

void BoxCollider::SetSize(const Vec3& s) {
  size_ = s;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) {
  Vec3 half = Vec3::Scale(size_, scale) * 0.5f;
  // A flat box still needs some thickness for the narrow phase.
  half = {std::max(half.x, 0.005f), std::max(half.y, 0.005f), std::max(half.z, 0.005f)};
  auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  shape->setMargin(std::min({0.04f, half.x * 0.5f, half.y * 0.5f, half.z * 0.5f}));
  return shape;
}

}  // namespace ff
