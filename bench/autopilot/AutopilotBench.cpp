// Autopilot runs of one level. Headless: how many simulated seconds pass per second of wall-clock time.
// Windowed (1280 x 720, SDL_VIDEODRIVER=offscreen without a display): the wall time of whole frames while
// the autopilot plays.
//   SDL_VIDEODRIVER=offscreen bench_autopilot --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/HeadlessLevels.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/RenderBench.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"

namespace ff {
namespace {

// Plays the stored level once, from loading the level scene to its result screen.
void PlayLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Log::SetStderr(false);
  double simulated = 0, wall = 0, loading = 0;
  long long frames = 0;
  bool allCompleted = true;
  for (auto _ : state) {
    state.PauseTiming();
    Prefs::UseInMemory();
    GlobalData::UnlockedLevels = level;
    Random::Seed(1000 + frames);
    auto game = std::make_unique<HeadlessLevels>();
    Autopilot& pilot = Autopilot::Attach(game->engine(), 1);
    state.ResumeTiming();

    auto t0 = std::chrono::steady_clock::now();
    game->engine().LoadSceneNow("Gameplay");
    auto t1 = std::chrono::steady_clock::now();
    long long n = 0;
    while (!pilot.Finished() && n < 60LL * 60 * 5) {
      game->engine().Frame(1.0f / 60);
      ++n;
    }
    auto t2 = std::chrono::steady_clock::now();

    state.PauseTiming();
    frames += n;
    simulated += n / 60.0;
    loading += std::chrono::duration<double>(t1 - t0).count();
    wall += std::chrono::duration<double>(t2 - t0).count();
    allCompleted &= pilot.Finished() && pilot.Results()[0].completed;
    game.reset();
    state.ResumeTiming();
  }
  Log::SetStderr(true);
  state.counters["sim_s_per_run"] = simulated / state.iterations();
  state.counters["realtime_x"] = simulated / wall;
  state.counters["realtime_x_no_load"] = simulated / (wall - loading);
  state.counters["us_per_frame"] = (wall - loading) * 1e6 / frames;
  state.counters["load_ms"] = loading * 1e3 / state.iterations();
  state.counters["completed"] = allCompleted ? 1 : 0;
}

// Levels 7, 12 and 17 have three passengers (17 spreads them across the park); 3 is a bonus level, 5 a trophy
// run.
BENCHMARK(PlayLevel)->Arg(7)->Arg(12)->Arg(17)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same level drawn at 1280 x 720 while the autopilot drives: 1800 frames (30 s of play from the start:
// the instructions, driving and the first pick-ups).
void PlayLevelWindowed(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Log::SetStderr(false);
  RenderBenchResult r;
  for (auto _ : state) {
    Prefs::UseInMemory();
    GlobalData::UnlockedLevels = level;
    Random::Seed(1000);
    auto game = std::make_unique<HeadlessLevels>();
    WindowOptions w;
    w.width = 1280;
    w.height = 720;
    w.vsync = false;
    w.finishEachFrame = true;
    w.resizable = false;
    std::string error;
    auto gl = GlRenderBackend::Create(w, &error);
    if (!gl) {
      state.SkipWithError(("no OpenGL window: " + error).c_str());
      break;
    }
    Renderer* renderer = game->engine().System<Renderer>();
    renderer->SetBackend(std::move(gl));
    Autopilot::Attach(game->engine(), 1);
    game->engine().LoadSceneNow("Gameplay");
    r = RenderBench::Run(game->engine(), *renderer, 1800, 30);
  }
  Log::SetStderr(true);
  state.counters["median_ms"] = r.medianMs;
  state.counters["p95_ms"] = r.p95Ms;
  state.counters["mean_ms"] = r.meanMs;
  state.counters["max_ms"] = r.maxMs;
  state.SetLabel(r.renderer);
}

BENCHMARK(PlayLevelWindowed)->Arg(7)->Arg(17)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace ff

BENCHMARK_MAIN();
