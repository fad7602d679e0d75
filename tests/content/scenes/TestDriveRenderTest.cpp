/*
 * Renders the test drive scene through the OpenGL backend, reads the frame back as RGBA bytes and
 * judges it by brightness and colour differences instead of comparing it with a stored picture.
 * Each shot sets the day flag, loads the scene afresh, runs 20 frames and then captures. Where no
 * OpenGL window can be made, the tests are skipped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/scenes/SceneCatalog.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"

using namespace ff;

namespace {

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // Rows are packed without padding, four bytes to a pixel: at width 1280, pixel (2, 1) starts at
  // byte (1280 + 2) * 4 = 5128. There is no range check, so x and y must lie inside the captured
  // frame.
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
  float Luma(int x, int y) const {
    const uint8_t* p = At(x, y);
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
  }
};

// Draws the test drive under SDL's offscreen driver (set for every test) at 1280 x 720.
class TestDriveRender : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    std::string error;
    auto gl = GlRenderBackend::Create(WindowOptions{}, &error);
    // The skip returns from SetUp and the test body does not run, so the null renderer is not
    // used; TearDown still runs.
    if (!gl) GTEST_SKIP() << "no OpenGL window here: " << error;
    renderer = engine.AddSystem(std::make_unique<Renderer>(std::move(gl)));
    UISystem::Of(engine);
    SceneCatalog::RegisterAll(engine);
  }
  void TearDown() override { Prefs::Use(nullptr); }

  Shot Draw(int isDayTime) {
    GlobalData::IsDayTime.Set(isDayTime);
    EXPECT_TRUE(engine.LoadSceneNow("TestDrive"));
    engine.RunFrames(20);
    Shot s;
    EXPECT_TRUE(renderer->CapturePixels(s.w, s.h, s.rgba));
    return s;
  }

  Engine engine;
  Renderer* renderer = nullptr;
};

TEST_F(TestDriveRender, PictureHasSceneAndReadableHud) {
  Shot s = Draw(1);
  ASSERT_EQ(s.w, 1280);
  ASSERT_EQ(s.h, 720);
  // Not blank, not one colour: the luma spreads widely over the frame.
  double sum = 0, sq = 0;
  int n = 0;
  for (int y = 0; y < s.h; y += 4)
    for (int x = 0; x < s.w; x += 4, ++n) {
      // Every fourth pixel both ways is enough: 320 * 180 = 57600 samples.
      float l = s.Luma(x, y);
      sum += l;
      sq += double(l) * l;
    }
  // The variance is the mean of the squares less the square of the mean. A flat frame gives about
  // 0; one half black and half white gives 127.5.
  double mean = sum / n, stddev = std::sqrt(sq / n - mean * mean);
  EXPECT_GT(stddev, 25) << "mean " << mean;

  // The speed read-out (top-left panel): light panel with dark text, so both kinds of pixel are there.
  UISystem& ui = UISystem::Of(engine);
  GameObject* speed = engine.FindByPath("HUD/Speed/Text");
  ASSERT_NE(speed, nullptr);
  // The rectangle is in reference units, so each edge is multiplied by the scale to get frame
  // pixels.
  Rect r = ui.ReferenceRectOf(*speed);
  float k = ui.ReferenceScale();
  int dark = 0, light = 0;
  for (int y = int(r.y * k); y < int(r.Bottom() * k); ++y)
    for (int x = int(r.x * k); x < int(r.Right() * k); ++x) {
      float l = s.Luma(x, y);
      // Each comparison adds 0 or 1; a luma from 90 to 200 counts as neither, which leaves out
      // blended text edges.
      dark += l < 90;
      light += l > 200;
    }
  EXPECT_GT(dark, 100) << "no text drawn in the speed panel";
  EXPECT_GT(light, 1000) << "no panel behind the speed";
}

TEST_F(TestDriveRender, DayAndNightSkiesDiffer) {
  Shot day = Draw(1);
  Shot night = Draw(0);
  // The top middle of the frame shows sky between the HUD panels.
  int x = day.w / 2, y = day.h / 6;
  const uint8_t* d = day.At(x, y);
  const uint8_t* nt = night.At(x, y);
  // The bytes promote to int, so the differences can be negative before abs. (150, 190, 230)
  // against (10, 15, 40) gives 140 + 175 + 190 = 505.
  int diff = std::abs(d[0] - nt[0]) + std::abs(d[1] - nt[1]) + std::abs(d[2] - nt[2]);
  EXPECT_GT(diff, 150) << "day " << int(d[0]) << "," << int(d[1]) << "," << int(d[2]) << " night "
                       << int(nt[0]) << "," << int(nt[1]) << "," << int(nt[2]);
  EXPECT_GT(day.Luma(x, y), night.Luma(x, y) + 60);
}

}  // namespace
