/*
 * Converts vectors, quaternions and poses between the engine's types and Bullet's, component by
 * component, with no change of axes or units.
 */
#pragma once
#include <LinearMath/btTransform.h>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace ff::bt {

inline btVector3 V(const Vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 V(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion Q(const Quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat Q(const btQuaternion& q) {
  return Quat(q.x(), q.y(), q.z(), q.w());
}
inline btTransform T(const Vec3& p, const Quat& q) {
  return btTransform(Q(q), V(p));
}

}  // namespace ff::bt
