#pragma once
#include "engine/physics/Collider.h"

namespace ff {

class SphereCollider : public Collider {
  FF_COMPONENT(SphereCollider)
 public:
  explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
  void SetRadius(float r);
  float Radius() const { return radius_; }

 protected:
  // The largest scale axis scales the radius.
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) override;

 private:
  float radius_;
};

}  // namespace ff
