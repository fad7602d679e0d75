#pragma once
#include "engine/scene/Component.h"

namespace ff {

// Turns its object about the world's vertical axis at a steady speed of game time (the garage's stand).
class Turntable : public Component {
  FF_COMPONENT(Turntable)
 public:
  float degreesPerSecond = 20;

 protected:
  void OnFrame() override;
};

}  // namespace ff
