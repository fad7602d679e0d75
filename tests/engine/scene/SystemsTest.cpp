#include <gtest/gtest.h>

#include <memory>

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
