/*
 * Gives each of the four driving controls an AxisHoldControl with its axis and value.
 */
#include "content/screens/DrivingControls.h"

#include "engine/input/AxisHoldControl.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Layout.h"
#include "platform/traffic/AxisNames.h"

namespace ff {

void HoldDrivingAxes(Layout& layout) {
  struct Hold {
    const char* id;
    const char* axis;
    float value;
  };
  // Opposite controls share an axis with opposite signs: left and right use -1 and 1 on the
  // horizontal one, brake and accelerate the same on the vertical one.
  for (const Hold& h :
       {Hold{"steerLeft", AxisNames::kHorizontal, -1}, Hold{"steerRight", AxisNames::kHorizontal, 1},
        Hold{"brake", AxisNames::kVertical, -1}, Hold{"accelerate", AxisNames::kVertical, 1}})
    layout.Object(h.id).Add<AxisHoldControl>(h.axis, h.value);
}

}  // namespace ff
