/*
 * Checks the values an Image keeps and the pixels SpriteMaker produces. Fill amounts are tried at
 * and beyond their range, and opacity fades are stepped frame by frame on real time and on scaled
 * game time. Sizing an element to its sprite is tested both for a fixed and for a stretched
 * rectangle. The sprite test samples single pixels at places where the shape's geometry settles
 * the answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "engine/ui/Panel.h"
#include "engine/ui/SpriteMaker.h"

using namespace ff;

namespace {

using ImageTest = test::UiFixture;

TEST_F(ImageTest, FillAmountStaysInRange) {
  Image* img = Element("Bar", 0, 0, 10, 10)->Add<Image>();
  // NaN needs care of its own: it fails every ordering comparison, so a plain clamp would let it
  // through.
  const std::pair<float, float> cases[] = {{0.3f, 0.3f},
                                           {1.5f, 1.0f},
                                           {-0.2f, 0.0f},
                                           {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                           {std::numeric_limits<float>::infinity(), 1.0f}};
  for (auto [in, out] : cases) {
    img->SetFillAmount(in);
    EXPECT_FLOAT_EQ(img->FillAmount(), out) << in;
  }
  // Growing by steps stops at 1.
  img->SetFillAmount(0.95f);
  img->SetFillAmount(img->FillAmount() + 0.1f);
  EXPECT_FLOAT_EQ(img->FillAmount(), 1.0f);
}

// One fade from 0 to 1 over half a second, with the opacity expected at two moments of real time.
struct FadeCase {
  const char* name;
  float timeScale;
  bool ignoreTimeScale;
  float opacityAfterHalf;  // after 0.25 s of real time
  float opacityAfterFull;  // after 0.6 s
};

class CrossFade : public test::UiFixture, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(CrossFade, FollowsTheChosenClock) {
  Image* img = Element("Fade", 0, 0, 10, 10)->Add<Image>();
  img->SetOpacity(0);
  engine.Frame(1 / 60.f);  // the image has started
  Time::SetScale(GetParam().timeScale);
  img->CrossFadeAlpha(1, 0.5f, GetParam().ignoreTimeScale);
  // 15 frames make 0.25 s, half of the fade; the 21 after them bring it to 0.6 s, past its end at
  // full speed.
  engine.RunFrames(15, 1 / 60.f);
  EXPECT_NEAR(img->Opacity(), GetParam().opacityAfterHalf, 0.02f);
  engine.RunFrames(21, 1 / 60.f);
  EXPECT_NEAR(img->Opacity(), GetParam().opacityAfterFull, 1e-5f);
}

// At half speed 0.25 s of real time is 0.125 s of game time, a quarter of the fade, and 0.6 s is
// 0.3 s, or 0.6 of it. The names become part of the test names, so they must be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(Image, CrossFade,
                         ::testing::Values(FadeCase{"PausedIgnoringTimeScale", 0, true, 0.5f, 1},
                                           FadeCase{"PausedOnGameTime", 0, false, 0, 0},
                                           FadeCase{"RunningOnGameTime", 1, false, 0.5f, 1},
                                           FadeCase{"HalfSpeedOnGameTime", 0.5f, false, 0.25f, 0.6f}),
                         [](const auto& param) { return param.param.name; });

TEST_F(ImageTest, NewFadeStartsFromTheCurrentOpacityAndZeroDurationIsImmediate) {
  Image* img = Element("Fade", 0, 0, 10, 10)->Add<Image>();
  engine.Frame(1 / 60.f);
  img->CrossFadeAlpha(0, 1, true);
  engine.RunFrames(30, 1 / 60.f);
  EXPECT_NEAR(img->Opacity(), 0.5f, 0.02f);
  img->CrossFadeAlpha(1, 0.5f, true);  // from 0.5 back up
  engine.RunFrames(15, 1 / 60.f);
  // Halfway from 0.5 to 1. A fade that started again from 0 would be at 0.5 here.
  EXPECT_NEAR(img->Opacity(), 0.75f, 0.02f);
  // With no duration the value is set before any frame runs, and the fade still under way is ended
  // too.
  img->CrossFadeAlpha(0.2f, 0, true);
  EXPECT_FLOAT_EQ(img->Opacity(), 0.2f);
  EXPECT_FALSE(img->IsFading());
}

TEST_F(ImageTest, SetNativeSizeTakesTheSpriteSize) {
  auto* g = Element("Avatar", 0, 0, 10, 10);
  Image* img = g->Add<Image>();
  img->SetNativeSize();  // no sprite: unchanged
  EXPECT_FLOAT_EQ(g->Get<UIRect>()->Size().x, 10);
  img->sprite = Sprite::Make("avatar", 128, 96);
  img->SetNativeSize();
  EXPECT_FLOAT_EQ(g->Get<UIRect>()->Size().x, 128);
  EXPECT_FLOAT_EQ(g->Get<UIRect>()->Size().y, 96);

  // Also for an element stretched over its parent.
  auto* s = GameObject::Create("Stretched", &canvasObject->transform());
  s->Add<UIRect>()->Fill();
  Image* si = s->Add<Image>();
  si->sprite = img->sprite;
  // Fill ties the size to the parent, so the result has to be 128 whatever the parent measures.
  si->SetNativeSize();
  EXPECT_FLOAT_EQ(s->Get<UIRect>()->Size().x, 128);
}

TEST(SpriteMakerTest, ShapesAreWhiteWithCoverageInAlpha) {
  auto ring = SpriteMaker::Ring("ring", 64, 8);
  ASSERT_TRUE(ring->PixelsValid());
  // Pixels are stored row by row, four bytes each, with alpha last.
  auto alphaAt = [](const Sprite& s, int x, int y) { return s.pixels[(y * s.width + x) * 4 + 3]; };
  EXPECT_EQ(alphaAt(*ring, 32, 32), 0);   // hole
  // Row 3 is 29 pixels from the centre at 32, within the band that runs from 24 to 32.
  EXPECT_EQ(alphaAt(*ring, 32, 3), 255);  // on the band
  EXPECT_EQ(alphaAt(*ring, 0, 0), 0);     // corner outside

  auto disc = SpriteMaker::Circle("disc", 32);
  EXPECT_EQ(alphaAt(*disc, 16, 16), 255);
  EXPECT_EQ(alphaAt(*disc, 0, 0), 0);

  // The shadow margin of 10 is added on both sides, giving 120 x 80, and the left slice covers
  // margin and corner: 10 + 20 = 30.
  auto panel = SpriteMaker::RoundedRect("panel", 100, 60, 20, 10);
  EXPECT_EQ(panel->width, 120);
  EXPECT_EQ(panel->height, 80);
  EXPECT_EQ(alphaAt(*panel, 60, 40), 255);
  EXPECT_EQ(panel->pixels[(40 * 120 + 60) * 4], 255);  // white body
  EXPECT_EQ(alphaAt(*panel, 2, 2), 0);                 // beyond the corner and its shadow
  // The body ends at row 70, so row 76 lies in the margin, where only the shadow can give alpha.
  EXPECT_GT(alphaAt(*panel, 60, 76), 0);               // soft shadow below
  EXPECT_EQ(panel->sliceLeft, 30);
}

}  // namespace
