#pragma once

namespace ff {

class Layout;

// The four on-screen driving controls of a loaded layout ("steerLeft", "steerRight", "brake", "accelerate")
// hold their input axis while pressed.
void HoldDrivingAxes(Layout& layout);

}  // namespace ff
