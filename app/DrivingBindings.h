#pragma once
#include "engine/input/Input.h"
#include "platform/traffic/AxisNames.h"

namespace ff {

// The keys, pad buttons and sticks that drive the car: arrows or A/D steer and W/S drive and brake, the left
// stick and d-pad do both, the right trigger drives and the left one brakes; Space is the handbrake and R
// backs up.
inline void BindDrivingAxes(Input& input) {
  using Stick = AxisBinding::Stick;
  input.BindAxis(AxisNames::kHorizontal,
                 {{"Left", "A", "PadLeft"}, {"Right", "D", "PadRight"}, Stick::X, false});
  input.BindAxis(AxisNames::kVertical, {{"Down", "S", "PadDown"}, {"Up", "W", "PadUp"}, Stick::Y, true});
  input.BindAxis(AxisNames::kHandbrake, {{}, {"Space"}, Stick::None, false});
  input.BindAxis(AxisNames::kReverse, {{}, {"R"}, Stick::None, false});
}

}  // namespace ff
