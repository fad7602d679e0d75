/*
 * Times engine frames on the wall clock in alternating turns with the guide displays on and off,
 * then prints median and mean of each half. The run returns 2 when the scene or the GL backend is
 * not available, 1 when either half has no samples, and 0 otherwise.
 */
#include "app/GuideBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/RenderBench.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/level_ui/Minimap.h"
#include "game/level_ui/RouteGuide.h"

namespace ff {

namespace {

void SwitchGuide(Engine& engine, bool on) {
  if (RouteGuide* guide = engine.FindFirst<RouteGuide>(true)) guide->showRoute = on;
  // The map is switched off by deactivating its object, so the search must also find inactive
  // objects to switch it on again.
  if (Minimap* map = engine.FindFirst<Minimap>(true)) map->gameObject().SetActive(on);
}

struct Figures {
  double median = 0, mean = 0;
};

// Takes a copy because it sorts. For an even count the median is the upper of the two middle
// values: 1, 2, 3 and 10 give median 3 and mean 4. No samples give zeros.
Figures Of(std::vector<double> ms) {
  Figures f;
  if (ms.empty()) return f;
  double sum = 0;
  for (double v : ms) sum += v;
  f.mean = sum / double(ms.size());
  std::sort(ms.begin(), ms.end());
  f.median = ms[ms.size() / 2];
  return f;
}

}  // namespace

int GuideBench::Run(Engine& engine, Renderer& renderer, int frames, std::string_view label) {
  if (!engine.LoadSceneNow("Gameplay")) return 2;
  auto* gl = dynamic_cast<GlRenderBackend*>(renderer.Backend());
  if (!gl) {
    std::fprintf(stderr, "fossilfares: --bench guide needs a window\n");
    return 2;
  }
  constexpr float kFrame = 1.0f / 60.0f;
  gl->SetFinishEachFrame(true);
  for (int i = 0; i < RenderBench::kWarmupFrames && !engine.QuitRequested(); ++i) engine.Frame(kFrame);
  std::vector<double> with, without;
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < frames && !engine.QuitRequested(); ++i) {
    // Frames 0 to 29 run with the guide, 30 to 59 without, and so on; 90 frames give 60 samples
    // with and 30 without.
    bool on = (i / kTurnFrames) % 2 == 0;
    if (i % kTurnFrames == 0) SwitchGuide(engine, on);
    // The clock starts after the switch, so the cost of the switch call itself is not counted.
    auto t0 = Clock::now();
    engine.Frame(kFrame);
    (on ? with : without).push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  gl->SetFinishEachFrame(false);
  // The last turn may have been an off turn, so both displays are put back on.
  SwitchGuide(engine, true);
  Figures a = Of(with), b = Of(without);
  std::printf(
      "bench guide %.*s frames %d in turns of %d: with minimap and route line median %.2f ms mean %.2f ms; "
      "without median %.2f ms mean %.2f ms; added median %.2f ms mean %.2f ms renderer %s\n",
      int(label.size()), label.data(), int(with.size() + without.size()), kTurnFrames, a.median, a.mean,
      b.median, b.mean, a.median - b.median, a.mean - b.mean, gl->Description().c_str());
  std::fflush(stdout);
  // A run of 30 frames or fewer never reaches an off turn and so returns 1.
  return with.empty() || without.empty() ? 1 : 0;
}

}  // namespace ff
