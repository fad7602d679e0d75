#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace ff {

std::weak_ptr<void> Transform::LifeWatch() const {
  return owner_.LifeWatch();
}

// The world pose is folded from the root down once (WorldPose), the same sums in the same order as asking
// each ancestor for its position, rotation and scale in turn, which cost a walk of the chain per question.
Vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  Vec3 p, s;
  Quat r;
  parent_->WorldPose(p, r, s);
  return p + r * Vec3::Scale(s, localPosition_);
}

Quat Transform::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::LossyScale() const {
  return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::WorldPose(Vec3& position, Quat& rotation, Vec3& scale) const {
  if (!parent_) {
    position = localPosition_, rotation = localRotation_, scale = localScale_;
    return;
  }
  Vec3 p, s;
  Quat r;
  parent_->WorldPose(p, r, s);
  position = p + r * Vec3::Scale(s, localPosition_);
  rotation = r * localRotation_;
  scale = Vec3::Scale(s, localScale_);
}

void Transform::SetPosition(const Vec3& world) {
  localPosition_ = parent_ ? parent_->PointToLocal(world) : world;
  Moved();
}

void Transform::SetRotation(const Quat& world) {
  localRotation_ = (parent_ ? parent_->Rotation().Inverse() * world : world).Normalized();
  Moved();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::PointToWorld(const Vec3& local) const {
  Vec3 p, s;
  Quat r;
  WorldPose(p, r, s);
  return p + r * Vec3::Scale(s, local);
}

Vec3 Transform::PointToLocal(const Vec3& world) const {
  // Undoes PointToWorld in reverse order: offset, then rotation, then scale.
  Vec3 v = Rotation().Inverse() * (world - Position());
  Vec3 s = LossyScale();
  // An axis scaled to 0 has no inverse and gives 0 instead of a division by zero.
  auto safe = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  Vec3 dir = worldPoint - Position();
  // A target within a millionth of a unit gives no usable direction, so the rotation stays as it
  // is.
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  Moved();
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
    auto safe = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
    Moved();
  }
  owner_.engine().ObjectReparented(owner_);
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::Child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index];
}

// Walks one name per round: "a/b" finds child a, then b under it. The first child with a matching
// name is taken without going back, so a second "a" that holds the "b" is not tried. An empty path
// gives null.
Transform* Transform::ChildByName(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.Name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The walk starts at this transform itself, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace ff
