#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class WheelCollider;

// Puts a wheel's model where its collider says the wheel is: suspension travel, steering and rolling.
class WheelVisual : public Component {
  FF_COMPONENT(WheelVisual)
 public:
  Ref<WheelCollider> wheel;

 protected:
  void OnLateFrame() override;
};

}  // namespace ff
