#pragma once
// What the physics world's source files share: the Bullet objects behind the world and the helpers that place
// shapes. Only engine/physics includes this.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace ff {

namespace physics_internal {

// Bullet user index of an object, telling what its user pointer is.
constexpr int kStandaloneCollider = 1;
constexpr int kBody = 2;

inline Vec3 AbsScale(const Transform& t) {
  Vec3 s = t.LossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

inline btTransform CenterOffset(const Collider& c) {
  Vec3 off = Vec3::Scale(c.Center(), c.transform().LossyScale());
  return btTransform(btQuaternion::getIdentity(), bt::V(off));
}

inline btTransform ObjectPose(const Transform& t) {
  return bt::T(t.Position(), t.Rotation());
}

// Bullet fills its pools of contact manifolds and collision algorithms up front, 4,096 of each by default
// (4 MB a world); the busiest moments of the whole game hold under fifty. Past a pool, Bullet takes more
// from the heap.
inline btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace physics_internal

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{physics_internal::PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Shapes replaced during a structure pass; a compound may still point at them until it is rebuilt.
  std::vector<std::unique_ptr<btCollisionShape>> retired;
};

}  // namespace ff
