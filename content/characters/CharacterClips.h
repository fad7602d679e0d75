#pragma once
#include <memory>

#include "engine/anim/AnimClip.h"

namespace ff {

// Procedural clips for the park's people. They pose these parts of a character (paths relative to the
// animated object; missing parts are skipped), relative to each part's rest pose:
//   "Body" (torso, pivot at the hips), "Head", "LeftArm", "RightArm" (pivot at the shoulder, hanging down),
//   "LeftLeg", "RightLeg" (pivot at the hip, hanging down).
// One cycle of walk, run, wave and panic spans normalised time 0..1, so loop their states; sit holds.
class CharacterClips {
 public:
  static std::shared_ptr<AnimClip> Idle();
  static std::shared_ptr<AnimClip> Walk();
  static std::shared_ptr<AnimClip> Run();
  static std::shared_ptr<AnimClip> Sit();
  static std::shared_ptr<AnimClip> Wave();
  static std::shared_ptr<AnimClip> Panic();
};

}  // namespace ff
