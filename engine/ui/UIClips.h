#pragma once
#include <memory>

#include "engine/anim/AnimClip.h"

namespace ff {

// Animator clips for screens; they act on the UIRect of the animator's own object.
class UIClips {
 public:
  // groupOpacity from `from` to `to` over the state (smoothed).
  static std::shared_ptr<AnimClip> Fade(float from, float to);
  // Scale from `from` to 1 with a slight overshoot, for pop-ups.
  static std::shared_ptr<AnimClip> Pop(float from = 0.6f);
};

}  // namespace ff
