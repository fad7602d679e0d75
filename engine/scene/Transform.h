#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace ff {

class GameObject;

// Pose of a game object relative to its parent. World values are derived from the parent chain on every read;
// non-uniform scale under a rotated parent is approximated per axis.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  std::weak_ptr<void> LifeWatch() const;

  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Moved();
  }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = q.Normalized();
    Moved();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Moved();
  }
  void SetLocalEuler(const Vec3& deg) { SetLocalRotation(Quat::Euler(deg)); }
  Vec3 LocalEuler() const { return localRotation_.EulerAngles(); }

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  // The three at once, in one walk up the parent chain (what Position(), Rotation() and LossyScale() give).
  void WorldPose(Vec3& position, Quat& rotation, Vec3& scale) const;
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 Euler() const { return Rotation().EulerAngles(); }

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  // Points and directions between this transform's frame and the world.
  Vec3 PointToWorld(const Vec3& local) const;
  Vec3 PointToLocal(const Vec3& world) const;
  Vec3 DirectionToWorld(const Vec3& local) const { return Rotation() * local; }
  Vec3 DirectionToLocal(const Vec3& world) const { return Rotation().Inverse() * world; }

  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3::Up());
  void LookAt(const Transform& target, const Vec3& up = Vec3::Up()) { LookAt(target.Position(), up); }
  void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
  void RotateBy(const Quat& localDelta) { SetLocalRotation(localRotation_ * localDelta); }

  Transform* Parent() const { return parent_; }
  // Re-parents; keepWorldPose keeps the world position, rotation and (approximately) scale.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  Transform& Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* Child(int index) const;
  // A direct child by name, or a path of names joined with "/".
  Transform* ChildByName(std::string_view nameOrPath) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int SiblingIndex() const;
  bool IsChildOf(const Transform& ancestor) const;

  // A number that stays the same for as long as the world pose stays the same: it grows whenever this
  // transform or one of its ancestors is moved, turned, scaled or re-parented. Lets a system that mirrors
  // poses (physics) skip the objects that did not move without working out their poses.
  std::uint64_t PoseStamp() const {
    std::uint64_t stamp = 0;
    for (const Transform* t = this; t; t = t->parent_) stamp = std::max(stamp, t->stamp_);
    return stamp;
  }

 private:
  friend class GameObject;
  friend class Engine;
  // Each change takes a stamp newer than every earlier one, so the largest stamp along the parent chain
  // grows with any change of the chain.
  void Moved() { stamp_ = stampCounter_.fetch_add(1, std::memory_order_relaxed) + 1; }
  static inline std::atomic<std::uint64_t> stampCounter_{0};

  GameObject& owner_;
  std::uint64_t stamp_ = stampCounter_.fetch_add(1, std::memory_order_relaxed) + 1;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace ff
