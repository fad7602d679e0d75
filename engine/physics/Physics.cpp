/*
 * Forwards ray casts to the current engine's physics world. Without an engine or a world the
 * answer is false, and no world is created.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace ff {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) {
  Engine* e = Engine::CurrentOrNull();
  PhysicsWorld* w = e ? PhysicsWorld::Find(*e) : nullptr;
  return w && w->Raycast(origin, direction, maxDistance, hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, hit);
}

}  // namespace ff
