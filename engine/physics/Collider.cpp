/*
 * Ties a collider to the physics world while it is enabled. Setters store the value and mark the
 * collider dirty, and the world rebuilds it at its next structure sync. Outside a world nothing is
 * marked, because joining one marks the collider anyway.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace ff {

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->RemoveCollider(this);
}

void Collider::OnEnabled() {
  PhysicsWorld::Of(gameObject().engine()).AddCollider(this);
}

void Collider::OnDisabled() {
  if (world_) world_->RemoveCollider(this);
}

void Collider::ShapeChanged() {
  if (world_) world_->MarkDirty(this);
}

void Collider::SetCenter(const Vec3& c) {
  center_ = c;
  ShapeChanged();
}

void Collider::SetTrigger(bool on) {
  if (trigger_ == on) return;
  trigger_ = on;
  ShapeChanged();
}

void Collider::SetFriction(float f) {
  friction_ = f;
  ShapeChanged();
}

void Collider::SetBounciness(float b) {
  bounciness_ = b;
  ShapeChanged();
}

Rigidbody* Collider::AttachedBody() const {
  return host_;
}

}  // namespace ff
