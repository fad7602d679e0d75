#include <benchmark/benchmark.h>

#include <string>

#include "content/common/ContentData.h"
#include "content/levels/LevelBuilder.h"
#include "content/levels/LevelData.h"
#include "content/vehicles/VehicleData.h"
#include "content/world/ParkData.h"
#include "engine/core/Log.h"

using namespace ff;

namespace {

void Quiet() {
  static bool once = (Log::SetStderr(false), true);
  (void)once;
}

// Reading and checking every shipped level file, as the level templates do at each scene load.
void BM_ShippedLevels(benchmark::State& state) {
  Quiet();
  for (auto _ : state)
    for (int n = 0; n < LevelBuilder::kLevelCount; ++n) {
      std::string name = "Level" + std::to_string(n);
      LevelData d = LevelData::Load(ContentData::Path("levels/" + name + ".json"), name);
      if (!d.Ok()) state.SkipWithError(d.problems.front().c_str());
      benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ShippedLevels)->Unit(benchmark::kMicrosecond);

void BM_ShippedParkAndVehicles(benchmark::State& state) {
  Quiet();
  for (auto _ : state) {
    ParkData park = ParkData::Load(ContentData::Path("park.json"));
    std::vector<VehicleData> vehicles = VehicleData::Load(ContentData::Path("vehicles.json"));
    benchmark::DoNotOptimize(park);
    benchmark::DoNotOptimize(vehicles);
  }
}
BENCHMARK(BM_ShippedParkAndVehicles)->Unit(benchmark::kMicrosecond);

// A level file with 100,000 coins: refused at its limit instead of building every coin.
void BM_RefuseLevelWithTooManyCoins(benchmark::State& state) {
  Quiet();
  std::string text = R"({"coins": [)";
  for (int i = 0; i < 100000; ++i) text += std::string(i ? "," : "") + R"({"position": [0, 1, 0]})";
  text += "]}";
  for (auto _ : state) {
    LevelData d = LevelData::Parse(text, "Level3", "levels/Level3.json");
    if (d.Ok()) state.SkipWithError("the level was not refused");
    benchmark::DoNotOptimize(d);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RefuseLevelWithTooManyCoins)->Unit(benchmark::kMillisecond);

// A park whose fence runs from 0 to 3e9 m: refused field, nothing to build.
void BM_RefuseParkWithFarFence(benchmark::State& state) {
  Quiet();
  const std::string text = R"({"fences": [{"from": [0, 0, 0], "to": [3e9, 0, 0]}]})";
  for (auto _ : state) {
    ParkData d = ParkData::FromText(text);
    if (d.problems.empty()) state.SkipWithError("the fence was not refused");
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_RefuseParkWithFarFence)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
