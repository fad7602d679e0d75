#pragma once
#include "engine/scene/Component.h"

namespace ff {

// Turns its object about its own z axis, backwards, at 70 degrees per second of game time (fan blades).
class Rotator : public Component {
  FF_COMPONENT(Rotator)
 public:
  static constexpr float kDegreesPerSecond = 70;

 protected:
  void OnFrame() override;
};

}  // namespace ff
