#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

namespace ff {
namespace {

struct Counter : EngineSystem {
  int frames = 0, renders = 0;
  void Frame() override { ++frames; }
  void Render() override { ++renders; }
};

// Adds systems of its own while the engine is calling the systems, as a renderer does when it first needs
// the UI. The systems added that way take part from then on.
struct Spawner : EngineSystem {
  Engine* engine = nullptr;
  int added = 0;
  void Frame() override { Add(); }
  void Render() override { Add(); }
  void Add() {
    if (added >= 40) return;
    ++added;
    engine->AddSystem(std::make_unique<Counter>());
  }
};

TEST(SystemsTest, SystemsAddedDuringTheFrameAreSafeAndJoin) {
  Engine engine;
  auto* spawner = engine.AddSystem(std::make_unique<Spawner>());
  spawner->engine = &engine;
  engine.RunFrames(30);
  EXPECT_EQ(spawner->added, 40);
  Counter* first = engine.System<Counter>();
  ASSERT_NE(first, nullptr);
  // Added in the first frame's update, it is called in that same pass and in every later one.
  EXPECT_EQ(first->frames, 30);
  EXPECT_EQ(first->renders, 30);
}

}  // namespace
}  // namespace ff

namespace ff {
namespace {

// Quits from inside a frame, as the quit control or a closed window does.
struct QuitAfter : EngineSystem {
  Engine* engine = nullptr;
  int frames = 0, limit = 0;
  void Frame() override {
    if (++frames == limit) engine->RequestQuit();
  }
};

// The program's loop runs whole frames of the time it is given until it is told to stop or a frame asks to
// quit; a quit asked for before the loop runs no frame at all.
TEST(SystemsTest, RunLoopEndsWhenToldOrOnAQuit) {
  struct Case {
    const char* name;
    int stopAfter;   // frames before next says no more (-1: never)
    int quitInside;  // the frame that asks to quit (0: none)
    bool quitBefore;
    int frames;
  };
  const Case cases[] = {
      {"told to stop", 5, 0, false, 5},
      {"quit inside a frame", -1, 3, false, 3},
      {"quit asked before the loop", -1, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    auto* q = engine.AddSystem(std::make_unique<QuitAfter>());
    q->engine = &engine;
    q->limit = c.quitInside;
    if (c.quitBefore) engine.RequestQuit();
    int asked = 0;
    const double before = Time::UnscaledSinceStart();
    engine.RunLoop([&, stop = c.stopAfter](float& dt) {
      if (stop >= 0 && asked >= stop) return false;
      ++asked;
      dt = 0.25f;
      return true;
    });
    EXPECT_EQ(q->frames, c.frames);
    EXPECT_DOUBLE_EQ(Time::UnscaledSinceStart() - before, 0.25 * c.frames) << "each frame of the time given";
  }
}

}  // namespace
}  // namespace ff
