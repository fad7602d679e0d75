/*
 * Measures what an engine frame costs when many objects run small per-frame components, without a
 * renderer. The scene builder lays out the objects and gives them their components; the benchmark
 * loads that scene, warms it up, then times one frame per iteration through BenchSamples. The main
 * function silences the log before any benchmark runs, so log output does not disturb the timings.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/BenchSamples.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

using namespace ff;
using ff::bench::BenchSamples;

namespace {

// Small components that each do a little work every frame, like scenery behaviours do.
class SpinProbe : public Component {
  FF_COMPONENT(SpinProbe)
 public:
  float degreesPerSecond = 45;

 protected:
  void OnFrame() override { transform().RotateBy(Quat::Euler(0, degreesPerSecond * Time::DeltaTime(), 0)); }
};

class BobProbe : public Component {
  FF_COMPONENT(BobProbe)
 public:
  float phase = 0;

 protected:
  // The bobbing is added to this remembered position; adding it to the current one would make the
  // object drift.
  void OnStarted() override { base_ = transform().LocalPosition(); }
  void OnFrame() override {
    phase += Time::DeltaTime() * 2.0f;
    transform().SetLocalPosition(base_ + Vec3(0, 0.25f * std::sin(phase), 0));
  }

 private:
  Vec3 base_;
};

class CountProbe : public Component {
  FF_COMPONENT(CountProbe)
 public:
  long long frames = 0;
  float seconds = 0;

 protected:
  void OnFrame() override {
    ++frames;
    seconds += Time::DeltaTime();
  }
};

constexpr int kObjects = 1000;

void BuildScene(Engine&) {
  for (int i = 0; i < kObjects; ++i) {
    auto* o = GameObject::Create("Prop" + std::to_string(i));
    // Rows of 40, two units apart: object 85 is at x = 10, z = 4.
    o->transform().SetLocalPosition(
        Vec3(static_cast<float>(i % 40) * 2.0f, 0, static_cast<float>(i / 40) * 2.0f));
    o->Add<SpinProbe>()->degreesPerSecond = 10.0f + static_cast<float>(i % 7);
    // Staggered phases keep the objects from bobbing in step.
    o->Add<BobProbe>()->phase = static_cast<float>(i) * 0.1f;
    o->Add<CountProbe>();
  }
}

// One headless frame (fixed 1/60 s) of a scene of 1,000 objects with three components each.
void BM_HeadlessFrame1000Objects(benchmark::State& state) {
  Engine engine;
  engine.RegisterScene(0, "Bench", BuildScene);
  if (!engine.LoadSceneNow("Bench")) {
    state.SkipWithError("scene did not load");
    return;
  }
  // These untimed frames take the first-frame work, such as the components' start calls, out of
  // the samples.
  engine.RunFrames(10);
  BenchSamples samples;
  for (auto _ : state) {
    samples.Start();
    engine.Frame(1.0f / 60.0f);
    samples.Stop();
  }
  state.SetItemsProcessed(state.iterations());
  samples.Report(state);
}
BENCHMARK(BM_HeadlessFrame1000Objects)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  Log::SetStderr(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
