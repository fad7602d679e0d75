/*
 * Checks the card that asks the player to turn the phone: it must show while the window is taller
 * than wide, block the touches beneath it, and outlive a scene load. The fixture's scene has a
 * single button in the middle that counts its clicks, so a tap there tells whether the card lets
 * it through. A second test builds from a layout without the card and expects null, a logged
 * reason and no leftover objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/common/ContentData.h"
#include "content/screens/TurnPhoneScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/core/TurnPhoneCard.h"
#include "platform/ads/AdOverlay.h"
#include "tests/support/TempDir.h"

namespace ff {
namespace {

// The shipped card over a scene with one control in the middle of the screen.
class TurnPhoneScreenTest : public ::testing::Test {
 protected:
  Engine engine;
  // Initialised from engine, so it must stay declared after it.
  UISystem& ui = UISystem::Of(engine);
  int clicks = 0;

  void SetUp() override {
    engine.RegisterScene(0, "Screen", [this](Engine&) {
      GameObject* canvas = GameObject::Create("Screen");
      canvas->Add<Canvas>();
      GameObject* play = GameObject::Create("Play", &canvas->transform());
      play->Add<UIRect>()->SetAnchor({0.5f, 0.5f}).SetSize({400, 200});
      play->Add<Image>();
      play->Add<Button>()->boundActions.push_back([this] { ++clicks; });
    });
    ASSERT_TRUE(engine.LoadSceneNow("Screen"));
  }
  void Tap(Vec2 window) {
    // Taps are given in window pixels but the UI system takes reference units, so the point is
    // converted with the viewport set at that moment.
    ui.Tap(ui.WindowToReference(window));
    engine.RunFrames(1);
  }
};

TEST_F(TurnPhoneScreenTest, ATallWindowShowsTheCardOverEverySceneAndItTakesTheTouches) {
  GameObject* built = TurnPhoneScreen::Build(ContentData::Folder() + "/ui/");
  ASSERT_NE(built, nullptr);
  TurnPhoneCard* turn = built->Get<TurnPhoneCard>();
  EXPECT_GT(built->Get<Canvas>()->sortOrder, AdOverlay::kSortOrder) << "the card covers the ads' banners too";
  ui.SetViewport(844, 390);
  engine.RunFrames(1);
  EXPECT_FALSE(turn->Showing());
  // The middle of an 844 x 390 window, right on the button. After the sides are swapped, the same
  // spot is {195, 422}.
  Tap({422, 195});
  EXPECT_EQ(clicks, 1);

  ui.SetViewport(390, 844);
  engine.RunFrames(1);
  EXPECT_TRUE(turn->Showing());
  EXPECT_TRUE(ui.IsShown(*engine.FindByPath("TurnPhoneUI/TurnCard/Card/Title")));
  Tap({195, 422});
  EXPECT_EQ(clicks, 1) << "the control under the card is out of reach";

  // The card stays through a scene load and goes as soon as the window is wide again, a paused game too.
  ASSERT_TRUE(engine.LoadSceneNow("Screen"));
  engine.RunFrames(1);
  ASSERT_NE(engine.FindByPath("TurnPhoneUI/TurnCard"), nullptr);
  EXPECT_TRUE(turn->Showing());
  // With the scale at 0 no game time passes, so the card goes only if it does not wait for scaled
  // time. The scale is global and is put back straight after the frame.
  Time::SetScale(0);
  ui.SetViewport(844, 390);
  engine.RunFrames(1);
  Time::SetScale(1);
  EXPECT_FALSE(turn->Showing());
  Tap({422, 195});
  EXPECT_EQ(clicks, 1 + 1);
}

TEST_F(TurnPhoneScreenTest, ALayoutWithoutTheCardLeavesNoneAndSaysWhy) {
  testing::TempDir folder;
  // The real theme is copied in, so the empty widget list is the only thing that can stop the
  // build.
  testing::TempDir::Write(folder.File("theme.json"),
                          testing::TempDir::Read(ContentData::Folder() + "/ui/theme.json"));
  testing::TempDir::Write(folder.File("turn_phone.json"),
                          R"({"canvas": {"name": "TurnPhoneUI", "sortOrder": 950}, "widgets": []})");
  LogCapture log;
  EXPECT_EQ(TurnPhoneScreen::Build(folder.Path() + "/"), nullptr);
  EXPECT_TRUE(log.Contains("The turn-the-phone card cannot be built"));
  engine.RunFrames(1);  // destroys take effect at the end of the frame
  EXPECT_EQ(engine.FindByPath("TurnPhoneUI"), nullptr) << "nothing half-built is left on screen";
}

}  // namespace
}  // namespace ff
