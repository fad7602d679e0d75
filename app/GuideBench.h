#pragma once
#include <string_view>

namespace ff {

class Engine;
class Renderer;

// What the minimap and the route line cost a frame: runs the loaded level scene with both switched on and
// off in turns of a few frames, so both halves see the same chase and the same load on the machine, and
// prints the frame times of each half and the difference.
class GuideBench {
 public:
  static constexpr int kTurnFrames = 30;
  // Loads the level scene (set up by the caller) and runs `frames` measured frames after the warm-up.
  static int Run(Engine& engine, Renderer& renderer, int frames, std::string_view label);
};

}  // namespace ff
