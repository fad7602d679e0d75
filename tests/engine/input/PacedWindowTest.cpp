#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FramePacer.h"
#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/Engine.h"

namespace ff {
namespace {

void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// The paced loop of a real window, as the game runs it: events pumped, a frame drawn, the pacer's wait; the
// window's focus and minimise changes arrive as SDL events at set moments.
TEST(PacedWindow, HoldsSixtyAndDropsWhenUnfocusedAndStopsWhenMinimised) {
  Engine engine;
  Input* input = engine.AddSystem(std::make_unique<Input>());
  Renderer* renderer = engine.AddSystem(std::make_unique<Renderer>());
  WindowOptions options;
  options.title = "paced";
  options.width = 320, options.height = 180;
  std::string error;
  auto window = GlRenderBackend::Create(options, &error);
  ASSERT_TRUE(window) << error;
  renderer->SetBackend(std::move(window));
  SdlInput sdl(*input);
  engine.Pacer().SetInUse(true);
  renderer->UseFrameRate(engine, 60);

  struct Moment {
    double at;
    std::vector<Uint8> events;
  };
  const std::vector<Moment> script = {
      {2.5, {SDL_WINDOWEVENT_FOCUS_LOST}},
      {4.7, {SDL_WINDOWEVENT_MINIMIZED}},
      {5.8, {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}},
  };
  const double kEnd = 7.0;
  size_t next = 0;
  std::vector<double> frames;
  const double start = FramePacer::Now();
  auto play = [&] {
    double t = FramePacer::Now() - start;
    for (; next < script.size() && t >= script[next].at; ++next)
      for (Uint8 e : script[next].events) PushWindowEvent(e);
    if (t >= kEnd) engine.RequestQuit();
  };
  engine.RunPaced(
      [&] {
        play();
        sdl.Pump();
        frames.push_back(FramePacer::Now() - start);
        engine.Frame(1.0f / 60);
      },
      [&](double seconds) {
        play();
        sdl.WaitForEvents(seconds);
      });

  auto count = [&](double from, double to) {
    int n = 0;
    for (double f : frames) n += f >= from && f < to;
    return n;
  };
  // 60 +- 2 frames a second with the focus, at most 10 without it, none minimised, 60 again once restored.
  EXPECT_NEAR(count(0.5, 2.5) / 2.0, 60, 2);
  double unfocused = count(2.7, 4.7) / 2.0;
  EXPECT_LE(unfocused, 10.5);
  EXPECT_GE(unfocused, 8);
  EXPECT_EQ(count(4.8, 5.8), 0);
  EXPECT_NEAR(count(6.0, 7.0), 60, 2);
}

}  // namespace
}  // namespace ff
