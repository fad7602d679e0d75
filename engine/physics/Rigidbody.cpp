/*
 * Keeps a body's settings and passes them to its Bullet body when there is one. Velocities and
 * impulses given before that wait in pending_, while forces and torques are gathered there in
 * either case. Enabling registers the component with the engine's PhysicsWorld, and disabling or
 * destroying it takes it out.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace ff {

Rigidbody::Rigidbody(float mass) : mass_(mass) {}

// The world holds raw pointers to its bodies, so a registered one must leave before it dies.
Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnabled() {
  PhysicsWorld::Of(gameObject().engine()).AddBody(this);
}

void Rigidbody::OnDisabled() {
  if (world_) world_->RemoveBody(this);
}

// Brings the Bullet body in line with the stored kind, mass, damping and gravity; does nothing
// until the body exists.
void Rigidbody::ApplyMassProperties() {
  if (!body_) return;
  btRigidBody& b = *body_;
  int flags = b.getCollisionFlags();
  if (kinematic_) {
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Zero mass gives zero inverse mass in Bullet, so forces and contacts cannot move the body.
    b.setMassProps(0, btVector3(0, 0, 0));
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.forceActivationState(ACTIVE_TAG);
  } else {
    b.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet treats zero mass as immovable, so a dynamic body gets at least a gram.
    float m = mass_ > 0 ? mass_ : 1e-3f;
    btVector3 inertia(0, 0, 0);
    if (compound_ && compound_->getNumChildShapes() > 0)
      compound_->calculateLocalInertia(m, inertia);
    else
      inertia = btVector3(m / 6, m / 6, m / 6);  // a unit cube, for a body without shapes
    b.setMassProps(m, inertia);
    // Bodies never fall asleep, so they always answer to forces and game code.
    b.forceActivationState(DISABLE_DEACTIVATION);
  }
  b.updateInertiaTensor();
  b.setDamping(linearDamping_, angularDamping_);
  if (gravity_) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Must follow setMassProps: Bullet multiplies the acceleration by the current mass to get the
    // force it stores.
    b.setGravity(world_ ? bt::V(world_->Gravity()) : btVector3(0, -9.81f, 0));
  } else {
    // Without this flag, Bullet would give the body the world's gravity again when it is added or
    // when the world's gravity changes.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
}

void Rigidbody::SetMass(float kg) {
  mass_ = kg;
  // A kinematic body keeps its zero Bullet mass; the new value is only stored.
  if (body_ && !kinematic_) ApplyMassProperties();
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  centerOfMass_ = local;
  if (world_) world_->MarkDirty(this);
}

void Rigidbody::SetKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  // The broad-phase group depends on the kind, so the body has to be added again.
  if (body_ && world_) world_->Refilter(this);
}

void Rigidbody::SetUseGravity(bool on) {
  gravity_ = on;
  ApplyMassProperties();
}

void Rigidbody::SetDamping(float linear, float angular) {
  linearDamping_ = linear;
  angularDamping_ = angular;
  if (body_) body_->setDamping(linear, angular);
}

Vec3 Rigidbody::Velocity() const {
  if (body_) return bt::V(body_->getLinearVelocity());
  // Before the body exists this is the velocity waiting to be set; queued impulses are not counted
  // in it.
  return pending_.setVelocity ? pending_.velocity : Vec3::Zero();
}

// Ignored by a kinematic body once built; before that the value is stored whatever the kind, and
// the last call wins.
void Rigidbody::SetVelocity(const Vec3& v) {
  if (body_) {
    if (!kinematic_) body_->setLinearVelocity(bt::V(v));
    return;
  }
  pending_.velocity = v;
  pending_.setVelocity = true;
}

Vec3 Rigidbody::AngularVelocity() const {
  if (body_) return bt::V(body_->getAngularVelocity());
  return pending_.setAngularVelocity ? pending_.angularVelocity : Vec3::Zero();
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (body_) {
    if (!kinematic_) body_->setAngularVelocity(bt::V(w));
    return;
  }
  pending_.angularVelocity = w;
  pending_.setAngularVelocity = true;
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  if (body_) return bt::V(body_->getCenterOfMassPosition());
  return transform().PointToWorld(centerOfMass_);
}

Vec3 Rigidbody::PointVelocity(const Vec3& worldPoint) const {
  if (!body_) return Velocity();
  // Bullet wants the offset from the centre of mass in world axes and adds spin cross offset.
  // Turning at 2 rad/s about y, a point 1 m along x gains 2 m/s along -z.
  return bt::V(body_->getVelocityInLocalPoint(bt::V(worldPoint) - body_->getCenterOfMassPosition()));
}

void Rigidbody::AddForce(const Vec3& force) {
  pending_.force += force;
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint) {
  pending_.force += force;
  // The lever arm is measured now, not at the step. A force of 10 N along y applied 1 m along x
  // adds a torque of 10 about z.
  pending_.torque += Vec3::Cross(worldPoint - WorldCenterOfMass(), force);
}

void Rigidbody::AddTorque(const Vec3& torque) {
  pending_.torque += torque;
}

// Unlike a force, this changes the velocity of an existing body at once.
void Rigidbody::AddImpulse(const Vec3& impulse) {
  if (kinematic_) return;
  if (body_) {
    body_->applyCentralImpulse(bt::V(impulse));
    return;
  }
  pending_.impulse += impulse;
}

void Rigidbody::AddImpulseAtPosition(const Vec3& impulse, const Vec3& worldPoint) {
  if (kinematic_) return;
  if (body_) {
    body_->applyImpulse(bt::V(impulse), bt::V(worldPoint) - body_->getCenterOfMassPosition());
    return;
  }
  pending_.impulse += impulse;
  // The turning part is kept apart from the push, using the centre of mass at the time of the
  // call.
  pending_.angularImpulse += Vec3::Cross(worldPoint - WorldCenterOfMass(), impulse);
}

}  // namespace ff
