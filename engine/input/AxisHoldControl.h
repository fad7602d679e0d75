#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Button;

// A press-and-hold on-screen control: while its button is held, it adds `value` to the named axis
// (steer left = "Horizontal" -1, steer right = "Horizontal" +1, accelerate = "Vertical" +1, brake =
// "Vertical" -1). Put it on the button's object (button left empty = the Button on the same object) or point
// it at one.
class AxisHoldControl : public Component {
  FF_COMPONENT(AxisHoldControl)
 public:
  AxisHoldControl() = default;
  AxisHoldControl(std::string axisName, float axisValue) : axis(std::move(axisName)), value(axisValue) {}

  std::string axis;  // an axis the program binds, such as "Horizontal"
  float value = 1.0f;
  Ref<Button> button;

  bool IsHeld() const;
  // Sum of the contributions of every live, enabled, held control on the axis, clamped to [-1, 1].
  static float Contribution(std::string_view axis);
};

}  // namespace ff
