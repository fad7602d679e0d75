#pragma once
#include "engine/physics/Collider.h"

namespace ff {

class BoxCollider : public Collider {
  FF_COMPONENT(BoxCollider)
 public:
  explicit BoxCollider(const Vec3& size = Vec3::One()) : size_(size) {}
  // Full edge lengths in the object's frame.
  void SetSize(const Vec3& s);
  const Vec3& Size() const { return size_; }

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) override;

 private:
  Vec3 size_;
};

}  // namespace ff
