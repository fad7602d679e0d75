#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace ff {

namespace {

// Share of the sideways slip that the tyre cancels in one step when it has the grip.
constexpr float kSideStiffness = 0.6f;

}  // namespace

WheelCollider::~WheelCollider() {
  if (world_) world_->RemoveWheel(this);
}

void WheelCollider::OnEnabled() {
  PhysicsWorld::Of(gameObject().engine()).AddWheel(this);
}

void WheelCollider::OnDisabled() {
  if (world_) world_->RemoveWheel(this);
}

Collider* WheelCollider::GroundCollider() const {
  if (!grounded_ || !world_) return nullptr;
  return PhysicsWorld::ColliderOf(static_cast<const btCollisionObject*>(groundObject_), -1);
}

void WheelCollider::Simulate(float dt, int wheelsOnBody) {
  btRigidBody* rb = body_->body_.get();
  const btTransform& pose = rb->getWorldTransform();
  const btVector3 up = pose.getBasis().getColumn(1);
  const btVector3 mount = pose * bt::V(mount_);
  const float rayLength = std::max(suspensionDistance, 0.0f) + std::max(radius, 0.01f);
  const btVector3 to = mount - up * rayLength;

  RayQuery::Hit ray;
  skidding_ = false;
  // Solid colliders only: the broad-phase groups of triggers are left out.
  if (!RayQuery::Cast(world_->World(), mount, to, PhysicsWorld::kSolidGroups, rb, ray)) {
    grounded_ = false;
    groundObject_ = nullptr;
    load_ = 0;
    rpm_ *= 0.98f;
    spin_ = Mathf::WrapAngle360(spin_ + rpm_ * 6.0f * dt);
    return;
  }
  grounded_ = true;
  groundObject_ = ray.object;
  hitDistance_ = ray.fraction * rayLength;
  const btVector3 contact = mount + (to - mount) * ray.fraction;
  contactPoint_ = bt::V(contact);
  btVector3 n = ray.normal;
  contactNormal_ = bt::V(n);

  const btVector3 rel = contact - rb->getCenterOfMassPosition();
  btVector3 vp = rb->getVelocityInLocalPoint(rel);
  if (const btRigidBody* ground = btRigidBody::upcast(ray.object))
    vp -= ground->getVelocityInLocalPoint(contact - ground->getCenterOfMassPosition());

  // Suspension: spring on the compression, damper on the speed along the body's up axis.
  const float compression = rayLength - hitDistance_;
  float suspension = spring * compression - damper * vp.dot(up);
  suspension = std::max(suspension, 0.0f);
  load_ = suspension;
  rb->applyForce(up * suspension, rel);

  // Tyre directions on the ground plane.
  const float steer = steerAngle * Mathf::Deg2Rad;
  btVector3 fwd =
      pose.getBasis().getColumn(2) * std::cos(steer) + pose.getBasis().getColumn(0) * std::sin(steer);
  fwd -= n * fwd.dot(n);
  if (fwd.length2() < 1e-8f) return;
  fwd.normalize();
  const btVector3 side = n.cross(fwd);
  const float vf = vp.dot(fwd);
  const float vs = vp.dot(side);
  const float share = (rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f) / std::max(wheelsOnBody, 1);

  // Sideways: cancel the slip; along: motor, then brake and rolling resistance that stop but never reverse.
  float lateral = -vs * share / dt * kSideStiffness;
  float drive = motorTorque / std::max(radius, 0.01f);
  float resist = std::max(brakeTorque, 0.0f) / std::max(radius, 0.01f) + rollingResistance * suspension;
  float stop = std::fabs(vf) * share / dt;
  float braking = std::min(resist, stop) * (vf > 0 ? -1.0f : 1.0f);
  float along = drive + braking;

  // Friction ellipse: beyond the grip both directions give way together and the tyre slides.
  float maxAlong = std::max(forwardGrip * suspension, 1e-3f);
  float maxSide = std::max(sidewaysGrip * suspension, 1e-3f);
  float demand =
      std::sqrt((along / maxAlong) * (along / maxAlong) + (lateral / maxSide) * (lateral / maxSide));
  if (demand > 1.0f) {
    along /= demand;
    lateral /= demand;
    skidding_ = true;
  }
  // Applied at the height of the centre of mass: the car turns and pitches less, and does not roll over.
  btVector3 at = rel - up * rel.dot(up);
  rb->applyForce(fwd * along + side * lateral, at);

  float wheelSpeed = vf / std::max(radius, 0.01f);   // radians per second
  if (brakeTorque > 0 && skidding_) wheelSpeed = 0;  // a locked wheel
  rpm_ = wheelSpeed * 60.0f / (2 * Mathf::Pi);
  spin_ = Mathf::WrapAngle360(spin_ + wheelSpeed * Mathf::Rad2Deg * dt);
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  if (!body_ || !body_->body_) {
    position = transform().Position();
    rotation = transform().Rotation() * Quat::AngleAxis(steerAngle, Vec3::Up());
    return;
  }
  const btTransform& pose = body_->body_->getWorldTransform();
  Vec3 up = bt::V(pose.getBasis().getColumn(1));
  Vec3 mount = bt::V(pose * bt::V(mount_));
  float drop = grounded_ ? std::clamp(hitDistance_ - radius, 0.0f, suspensionDistance) : suspensionDistance;
  position = mount - up * drop;
  rotation = bt::Q(pose.getRotation()) * Quat::AngleAxis(steerAngle, Vec3::Up()) *
             Quat::AngleAxis(spin_, Vec3::Right());
}

}  // namespace ff
