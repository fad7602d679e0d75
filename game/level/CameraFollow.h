#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace ff {

// Keeps its camera behind and above a target, with damped height and heading, looking at the target.
class CameraFollow : public Component {
  FF_COMPONENT(CameraFollow)
 public:
  Ref<Transform> target;
  float distance = 10.0f;        // horizontally behind the target
  float height = 5.0f;           // above the target
  float heightDamping = 2.0f;    // per second
  float rotationDamping = 3.0f;  // per second

 protected:
  void OnLateFrame() override;
};

}  // namespace ff
