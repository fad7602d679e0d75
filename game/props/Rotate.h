#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace ff {

// Spins its object about the world's vertical axis at 100 degrees per second of game time, keeping the tilt
// it had when it started (a turning sign).
class Rotate : public Component {
  FF_COMPONENT(Rotate)
 public:
  static constexpr float kDegreesPerSecond = 100;

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  Vec3 angle;
};

}  // namespace ff
