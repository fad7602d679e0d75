#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/Engine.h"

using namespace ff;

namespace {

// Input to photon in a window's loop: key presses arrive from another thread at random moments (as the
// window system delivers them), and for each the bench notes how many frames began after the press before
// the one that saw it, and the time from the press to the end of that frame's swap. Arguments: the frame
// rate (0: unlimited) and the milliseconds of work each frame does besides drawing.
void BM_KeyPressToPresent(benchmark::State& state) {
  const int fps = int(state.range(0));
  const double work = double(state.range(1)) / 1000;
  constexpr int kPresses = 60;
  Log::SetStderr(false);
  for (auto _ : state) {
    Engine engine;
    Input* input = engine.AddSystem(std::make_unique<Input>());
    Renderer* renderer = engine.AddSystem(std::make_unique<Renderer>());
    WindowOptions options;
    options.title = "pacing bench";
    auto window = GlRenderBackend::Create(options);
    if (!window) {
      state.SkipWithError("no window");
      return;
    }
    renderer->SetBackend(std::move(window));
    SdlInput sdl(*input);
    engine.Pacer().SetInUse(true);
    renderer->UseFrameRate(engine, fps);

    std::atomic<double> pressedAt{0};
    std::atomic<bool> done{false};
    std::thread presser([&] {
      std::mt19937 random(7);
      std::uniform_int_distribution<int> gap(20'000, 60'000);  // microseconds between presses
      while (!done) {
        std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
        if (pressedAt != 0 || done) continue;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_SPACE;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        pressedAt = FramePacer::Now();
        SDL_PushEvent(&e);
      }
    });

    std::vector<double> latencies;
    double framesBetween = 0;
    std::vector<double> frameStarts;
    engine.RunPaced(
        [&] {
          const double start = FramePacer::Now();
          frameStarts.push_back(start);
          sdl.Pump();
          for (double until = start + work; FramePacer::Now() < until;) {
          }
          const bool seen = input->WasPressed("Space");
          engine.Frame(1.0f / 60);
          if (!seen) return;
          const double pressed = pressedAt;
          latencies.push_back(FramePacer::Now() - pressed);
          // Frames that began after the press, not counting this one.
          framesBetween += double(std::count_if(frameStarts.begin(), frameStarts.end() - 1,
                                                [&](double s) { return s > pressed; }));
          frameStarts.clear();
          SDL_Event up{};
          up.type = SDL_KEYUP;
          up.key.keysym.sym = SDLK_SPACE;
          up.key.keysym.scancode = SDL_SCANCODE_SPACE;
          SDL_PushEvent(&up);
          pressedAt = 0;
          if (latencies.size() >= size_t(kPresses)) engine.RequestQuit();
        },
        [&](double seconds) { sdl.WaitForEvents(seconds); });
    done = true;
    presser.join();

    std::sort(latencies.begin(), latencies.end());
    state.counters["press_to_present_median_ms"] = latencies[latencies.size() / 2] * 1000;
    state.counters["press_to_present_p95_ms"] = latencies[latencies.size() * 95 / 100] * 1000;
    state.counters["frames_begun_before_seen"] = framesBetween / double(latencies.size());
    state.counters["vsync_paces"] = engine.Pacer().VsyncPaces() ? 1 : 0;
  }
  Log::SetStderr(true);
}
BENCHMARK(BM_KeyPressToPresent)
    ->ArgNames({"fps", "work_ms"})
    ->Args({60, 4})
    ->Args({0, 4})
    ->Args({60, 12})
    ->Args({0, 12})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
