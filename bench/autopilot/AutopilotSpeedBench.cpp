#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/HeadlessLevels.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/Prefs.h"

namespace ff {
namespace {

// The headless game played by the autopilot from an empty store through levels 0 to 17, at 1/60 s a frame as
// fast as it runs. x_real_time is simulated time over wall time.
void BM_AutopilotLevels0To17(benchmark::State& state) {
  Log::SetStderr(false);
  double simulated = 0, wall = 0;
  int runs = 0, completed = 0;
  for (auto _ : state) {
    Prefs::UseInMemory();
    Random::Seed(20261223);
    HeadlessLevels game;
    Autopilot& pilot = Autopilot::Attach(game.engine(), 18);
    if (!game.engine().LoadSceneNow("Gameplay")) {
      state.SkipWithError("no level scene");
      break;
    }
    const long long frameCap = 60LL * 60 * 40;
    long long frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (; frames < frameCap && !pilot.Finished(); ++frames) game.engine().Frame(1.0f / 60);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += double(frames) / 60.0;
    runs += int(pilot.Results().size());
    for (const AutopilotRun& r : pilot.Results()) completed += r.completed ? 1 : 0;
  }
  Log::SetStderr(true);
  state.counters["simulated_s"] = simulated / double(state.iterations());
  state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
  state.counters["runs"] = double(runs) / double(state.iterations());
  state.counters["completed"] = double(completed) / double(state.iterations());
}
BENCHMARK(BM_AutopilotLevels0To17)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace ff

BENCHMARK_MAIN();
