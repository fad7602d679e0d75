#pragma once
#include <string>

#include "engine/scene/Engine.h"

namespace ff {

class Renderer;

struct RenderBenchResult {
  int frames = 0;  // the measured window, in frames
  int warmupFrames = 0;
  int width = 0, height = 0;  // drawable size of the window, in pixels
  double medianMs = 0;
  double p95Ms = 0;
  double meanMs = 0;
  double maxMs = 0;
  double drawCalls = 0, uiDrawCalls = 0;  // per measured frame, on average
  // Also per measured frame: triangles submitted (meshes and particle quads), and renderers drawn of those
  // considered after culling.
  double triangles = 0, drawn = 0, considered = 0;
  std::string antiAliasing = "none";  // as the quality names it
  std::string renderer;               // GL_RENDERER, or a note that nothing was drawn
  bool ok = false;
};

// Runs frames of the engine's current scene and measures the wall time of each whole frame (game logic,
// render, buffer swap, with the GPU waited for). The renderer should carry a GlRenderBackend opened with
// vsync off. Warm-up frames are run first and not counted.
class RenderBench {
 public:
  static constexpr int kWarmupFrames = 60;
  static RenderBenchResult Run(Engine& engine, Renderer& renderer, int frames = 600,
                               int warmupFrames = kWarmupFrames, float dt = 1.0f / 60.0f);
  // "window 1280x720 anti-aliasing msaa4 warm-up 60 frames 600 median 5.12 ms p95 6.40 ms mean 5.30 ms
  // max 9.01 ms draw calls 41.0 ui 6.0 triangles 52000 drawn 310 of 905 renderer <GL_RENDERER> (OpenGL
  // <version>)"
  static std::string Format(const RenderBenchResult& r);
};

}  // namespace ff
