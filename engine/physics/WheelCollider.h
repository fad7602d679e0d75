#pragma once
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace ff {

class Collider;
class PhysicsWorld;
class Rigidbody;

// A wheel of the Rigidbody above it: a suspension ray cast down from the object's position, a spring and
// damper, and tyre forces from motor torque, brake torque and steering, limited by grip so the car can skid.
class WheelCollider : public Component {
  FF_COMPONENT(WheelCollider)
 public:
  ~WheelCollider() override;

  // Shape and suspension.
  float radius = 0.35f;
  float suspensionDistance = 0.3f;  // travel below the mount point, metres
  float spring = 35000.0f;          // newtons per metre of compression
  float damper = 4500.0f;           // newton seconds per metre
  // Tyre: friction coefficients along and across the wheel, and rolling resistance as a fraction of the load.
  float forwardGrip = 1.2f;
  float sidewaysGrip = 1.1f;
  float rollingResistance = 0.02f;

  // Driving inputs, read every physics step.
  float motorTorque = 0;  // newton metres; positive drives forward
  float brakeTorque = 0;  // newton metres
  float steerAngle = 0;   // degrees about the body's up axis; positive turns right

  Rigidbody* AttachedBody() const { return body_; }
  bool IsGrounded() const { return grounded_; }
  Vec3 ContactPoint() const { return contactPoint_; }
  Vec3 ContactNormal() const { return contactNormal_; }
  Collider* GroundCollider() const;
  // Load on the tyre during the last step, newtons.
  float SuspensionForce() const { return load_; }
  // The tyre needed more grip than it had during the last step.
  bool IsSkidding() const { return skidding_; }
  float Rpm() const { return rpm_; }
  // Where the visible wheel goes: the hub on the suspension, turned by steering and rolling.
  void GetWorldPose(Vec3& position, Quat& rotation) const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  // Casts the suspension ray and applies suspension and tyre forces to the body for one step.
  void Simulate(float dt, int wheelsOnBody);

  PhysicsWorld* world_ = nullptr;
  Rigidbody* body_ = nullptr;
  Vec3 mount_;  // in the body's centre-of-mass frame
  bool grounded_ = false;
  float hitDistance_ = 0;
  Vec3 contactPoint_;
  Vec3 contactNormal_ = Vec3::Up();
  const void* groundObject_ = nullptr;
  float load_ = 0;
  bool skidding_ = false;
  float rpm_ = 0;
  float spin_ = 0;  // rolling angle, degrees
};

}  // namespace ff
