#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace ff {

class PhysicsWorld;
class Rigidbody;

// A shape on a game object. Under a Rigidbody (on the same object or an ancestor) it becomes part of that
// body; otherwise it is static and takes its object's pose. A trigger reports overlaps instead of colliding.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Offset of the shape's centre in the object's frame (scaled with the object).
  void SetCenter(const Vec3& c);
  const Vec3& Center() const { return center_; }
  void SetTrigger(bool on);
  bool IsTrigger() const { return trigger_; }
  void SetFriction(float f);
  float Friction() const { return friction_; }
  void SetBounciness(float b);
  float Bounciness() const { return bounciness_; }

  // The body this collider belongs to (including a trigger under a body), or null.
  Rigidbody* AttachedBody() const;
  // The collider takes part in the physics world now.
  bool InWorld() const { return world_ != nullptr; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

  // Builds the shape for the object's current scale (absolute per axis), without the centre offset.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) = 0;
  // Triangle meshes never move with a body.
  virtual bool StaticOnly() const { return false; }
  // Call after changing the shape's dimensions.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  Rigidbody* host_ = nullptr;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // only when the collider stands alone (static or trigger)
  int childIndex_ = -1;                        // index in the host's compound shape
  bool dirty_ = false;
  bool warnedStatic_ = false;
  Vec3 syncedPosition_;
  Quat syncedRotation_;
  std::uint64_t syncedStamp_ =
      0;  // the transform's PoseStamp when the pose was last checked against the world
  Vec3 center_;
  bool trigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
};

}  // namespace ff
