#pragma once
#include "engine/physics/Collider.h"

namespace ff {

// An upright capsule along the object's y axis; height is the full length including both caps.
class CapsuleCollider : public Collider {
  FF_COMPONENT(CapsuleCollider)
 public:
  CapsuleCollider(float radius = 0.5f, float height = 2.0f) : radius_(radius), height_(height) {}
  void SetRadius(float r);
  void SetHeight(float h);
  float Radius() const { return radius_; }
  float Height() const { return height_; }

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) override;

 private:
  float radius_;
  float height_;
};

}  // namespace ff
