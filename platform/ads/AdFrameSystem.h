#pragma once
#include "engine/scene/Engine.h"

namespace ff {

// The ad networks' part of the frame: advances the full-screen ad's clock in real time and delivers every
// callback that the networks posted, on the main thread, once per frame.
class AdFrameSystem : public EngineSystem {
 public:
  void Frame() override;
};

}  // namespace ff
