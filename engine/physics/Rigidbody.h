#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

class btRigidBody;
class btCompoundShape;

namespace ff {

class Collider;
class PhysicsWorld;
class WheelCollider;

// A moving body made of the colliders on its object and its descendants (down to the next Rigidbody).
// Dynamic bodies write their pose to the transform after each step; kinematic bodies follow their transform.
class Rigidbody : public Component {
  FF_COMPONENT(Rigidbody)
 public:
  explicit Rigidbody(float mass = 1.0f);
  ~Rigidbody() override;

  void SetMass(float kg);
  float Mass() const { return mass_; }
  // In the object's own frame; the body turns about this point.
  void SetCenterOfMass(const Vec3& local);
  const Vec3& CenterOfMass() const { return centerOfMass_; }
  // May switch at any time; a body made kinematic stops, a body made dynamic starts at rest.
  void SetKinematic(bool on);
  bool IsKinematic() const { return kinematic_; }
  void SetUseGravity(bool on);
  bool UsesGravity() const { return gravity_; }
  void SetDamping(float linear, float angular);

  Vec3 Velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  // Metres per second.
  float Speed() const { return Velocity().Length(); }
  // Velocity of a world point carried by the body.
  Vec3 PointVelocity(const Vec3& worldPoint) const;
  // World position of the centre of mass.
  Vec3 WorldCenterOfMass() const;

  // A continuous force in newtons, acting during the next physics step only.
  void AddForce(const Vec3& force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint);
  void AddTorque(const Vec3& torque);
  // An instant change of momentum in newton seconds. Kinematic bodies ignore forces and impulses.
  void AddImpulse(const Vec3& impulse);
  void AddImpulseAtPosition(const Vec3& impulse, const Vec3& worldPoint);

  bool InWorld() const { return world_ != nullptr && body_ != nullptr; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  friend class WheelCollider;
  struct Pending {
    Vec3 force, torque, impulse, angularImpulse;
    Vec3 velocity, angularVelocity;
    bool setVelocity = false, setAngularVelocity = false;
  };
  void ApplyMassProperties();

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::vector<Collider*> parts_;  // by compound child index
  std::vector<WheelCollider*> wheels_;
  Pending pending_;
  bool dirty_ = false;
  Vec3 syncedPosition_;
  Quat syncedRotation_;
  std::uint64_t syncedStamp_ =
      0;  // the transform's PoseStamp when the pose was last checked against the world
  float mass_;
  Vec3 centerOfMass_;
  bool kinematic_ = false;
  bool gravity_ = true;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.05f;
};

}  // namespace ff
