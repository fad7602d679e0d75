#pragma once
#include <vector>

#include "engine/input/Input.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"

namespace ff {

// The keys, pad buttons and sticks that drive the car: arrows or A/D steer and W/S drive and brake, the left
// stick and d-pad do both, the right trigger drives and the left one brakes; Space or the pad's X is the
// handbrake and R or the pad's Y backs up; Escape, P or the pad's Start pauses. Keys are bound by their place
// on the keyboard, so W, A, S and D sit where they do on any layout. Each side of these is an action the
// player may bind again (the stick and the triggers stay).
inline void BindDrivingAxes(Input& input) {
  using Stick = AxisBinding::Stick;
  input.BindAxis(AxisNames::kHorizontal,
                 {{"Left", "A", "PadLeft"}, {"Right", "D", "PadRight"}, Stick::X, false});
  input.BindAxis(AxisNames::kVertical, {{"Down", "S", "PadDown"}, {"Up", "W", "PadUp"}, Stick::Y, true});
  input.BindAxis(AxisNames::kHandbrake, {{}, {"Space", "PadX"}, Stick::None, false});
  input.BindAxis(AxisNames::kReverse, {{}, {"R", "PadY"}, Stick::None, false});
  input.BindAxis(AxisNames::kPause, {{}, {"Escape", "P", "PadStart"}, Stick::None, false});
  input.DeclareAction(ActionNames::kSteerLeft, AxisNames::kHorizontal, -1);
  input.DeclareAction(ActionNames::kSteerRight, AxisNames::kHorizontal, 1);
  input.DeclareAction(ActionNames::kDrive, AxisNames::kVertical, 1);
  input.DeclareAction(ActionNames::kBrake, AxisNames::kVertical, -1);
  input.DeclareAction(ActionNames::kReverse, AxisNames::kReverse, 1);
  input.DeclareAction(ActionNames::kHandbrake, AxisNames::kHandbrake, 1);
  input.DeclareAction(ActionNames::kPause, AxisNames::kPause, 1);
}

// Feeds the driving axes from the input (keys, the pad and the on-screen hold controls); returns the feeds'
// ids for InputAxes::RemoveFeed.
inline std::vector<int> FeedDrivingAxes(Input& input) {
  std::vector<int> ids;
  for (const char* axis :
       {AxisNames::kHorizontal, AxisNames::kVertical, AxisNames::kHandbrake, AxisNames::kReverse})
    ids.push_back(
        InputAxes::AddFeed(axis, [in = &input, name = std::string(axis)] { return in->Axis(name); }));
  return ids;
}

}  // namespace ff
