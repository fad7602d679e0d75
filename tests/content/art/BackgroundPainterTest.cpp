#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "content/art/BackgroundPainter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Sprite.h"

namespace ff {
namespace {

// A 2x1 picture of one grey level.
BackgroundPainter::Paint Grey(uint8_t level, std::atomic<int>* painted = nullptr) {
  return [level, painted] {
    if (painted) ++*painted;
    return std::vector<uint8_t>(2 * 1 * 4, level);
  };
}

bool Clear(const Sprite& s) {
  return s.awaitingPixels && !s.HasPixels();
}

TEST(BackgroundPainter, SpritesAreClearUntilTheirPicturesArePutIn) {
  BackgroundPainter painter;
  auto a = painter.Later("a", 2, 1, Grey(10));
  auto b = painter.Later("b", 2, 1, Grey(20));
  // A picture of the wrong size leaves its sprite clear rather than breaking it.
  auto wrong = painter.Later("wrong", 3, 3, Grey(30));
  EXPECT_TRUE(Clear(*a) && Clear(*b));
  const uint64_t version = a->Version();
  EXPECT_FALSE(painter.Apply());  // nothing started, nothing in
  painter.Finish(4);
  EXPECT_TRUE(painter.Done());
  EXPECT_EQ(a->pixels, std::vector<uint8_t>(8, 10));
  EXPECT_EQ(b->pixels, std::vector<uint8_t>(8, 20));
  EXPECT_GT(a->Version(), version);  // the renderer uploads it again
  EXPECT_TRUE(Clear(*wrong));
  EXPECT_TRUE(painter.Apply());
}

class PaintedLaterTest : public ::testing::Test {
 protected:
  Engine engine;
};

// The scene's first frame does not wait for the pictures; later frames put them in as they are done.
TEST_F(PaintedLaterTest, StartsAfterTheFirstFrameAndPutsPicturesIn) {
  auto painter = std::make_shared<BackgroundPainter>();
  std::atomic<int> painted{0};
  auto sprite = painter->Later("s", 2, 1, Grey(99, &painted));
  PaintedLater::Create("Later", painter);
  engine.RunFrames(1);
  EXPECT_EQ(painted.load(), 0);
  EXPECT_TRUE(Clear(*sprite));
  // The painting runs on another thread: frames go on while it does (up to 5 s).
  for (int i = 0; i < 5000 && !painter->Done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.RunFrames(1);
  }
  EXPECT_TRUE(painter->Done());
  EXPECT_EQ(sprite->pixels, std::vector<uint8_t>(8, 99));
  EXPECT_EQ(painted.load(), 1);
}

// A screen that shows the pictures gets all of them before the frame it opens in is drawn, even the first.
TEST_F(PaintedLaterTest, AScreenThatShowsThePicturesOpensWithAllOfThem) {
  auto painter = std::make_shared<BackgroundPainter>();
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (int i = 0; i < 5; ++i) sprites.push_back(painter->Later("s", 2, 1, Grey(uint8_t(i + 1))));
  GameObject* screen = GameObject::Create("Screen");
  PaintedLater::Create("Later", painter).showing.emplace_back(screen);
  engine.RunFrames(1);
  EXPECT_TRUE(painter->Done());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sprites[size_t(i)]->pixels, std::vector<uint8_t>(8, uint8_t(i + 1)));
}

// A scene that ends before the painting is done still makes every picture (a painter keeps them).
TEST(PaintedLater, TheSceneEndingFinishesThePainting) {
  auto painter = std::make_shared<BackgroundPainter>();
  std::atomic<int> painted{0};
  auto sprite = painter->Later("s", 2, 1, Grey(7, &painted));
  {
    Engine engine;
    PaintedLater::Create("Later", painter);
  }
  EXPECT_EQ(painted.load(), 1);
  EXPECT_EQ(sprite->pixels, std::vector<uint8_t>(8, 7));
}

}  // namespace
}  // namespace ff
