#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Transform;

// Carries the main camera behind a vehicle. The camera is a child of the rig's object; the rig follows the
// target with damped position and heading, so the camera's own local pose stays zero unless game code moves
// it.
class CameraRig : public Component {
  FF_COMPONENT(CameraRig)
 public:
  Ref<Transform> target;
  Vec3 offset{0, 2.6f, -6.0f};  // from the target, in a frame turned by the target's heading only
  float lookHeight = 1.0f;      // the rig looks at this point above the target
  float followDamping = 8.0f;   // share of the remaining distance covered per second
  float headingDamping = 4.0f;  // share of the remaining heading turned per second

  // Jumps to where the rig wants to be.
  void Snap();
  float Heading() const { return heading_; }

 protected:
  void OnStarted() override { Snap(); }
  void OnLateFrame() override;

 private:
  void Place(const Vec3& position);
  float heading_ = 0;
};

}  // namespace ff
