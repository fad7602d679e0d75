#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/AdsSetup.h"
#include "content/scenes/SceneCatalog.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/level/GameManager.h"
#include "game/services/AdsManager_new.h"
#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/LocalAdService.h"
#include "platform/ads/PrimetAds.h"
#include "platform/ads/SecnetAds.h"
#include "tests/support/UiClick.h"

namespace ff {
namespace {

struct Window {
  int w, h;
};
// 4:3, 16:9 small and large, a phone held upright, an ultra-wide monitor.
const Window kWindows[] = {{800, 600}, {1280, 720}, {1920, 1080}, {1080, 1920}, {3440, 1080}};

std::string Name(const Window& w) {
  return std::to_string(w.w) + "x" + std::to_string(w.h);
}

// Every screen the game shows an anchored banner on, in the shipped scenes and with the shipped ad
// settings (test units on, so every banner fills), played as a player does at each window size: no control
// a player could press lies under a banner on screen.
class AdClearance : public ::testing::TestWithParam<Window> {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    LocalAdService::Get().Reset();
    PrimetAds::Reset();
    SecnetAds::Reset();
    AppStateNotifier::Reset();
    AdsSetup::SetTestUnits(true);
    engine.AddSystem(std::make_unique<Input>());
    SceneCatalog::RegisterAll(engine);
    UISystem::Of(engine).SetViewport(GetParam().w, GetParam().h);
  }
  void TearDown() override {
    AdsSetup::SetTestUnits(false);
    LocalAdService::Get().Reset();
    AppStateNotifier::Reset();
    Prefs::Use(nullptr);
  }

  // Lets the banners load and the screens make way, then lists what they cover.
  void ExpectClear(const std::string& screen, size_t banners) {
    engine.RunSeconds(1.5f);
    // The app-open ad of the start may come up on the way: watched and closed, as a player does.
    if (LocalAdService::Get().FullScreen()) {
      CloseFullScreenAd();
      engine.RunSeconds(1);
    }
    SCOPED_TRACE(screen + " at " + Name(GetParam()));
    EXPECT_EQ(LocalAdService::Get().VisibleBanners().size(), banners) << "the banners the screen asks for";
    EXPECT_EQ(testing::ControlsUnder(engine, "AdOverlay/Banners"), std::vector<std::string>{});
  }
  // A full-screen ad in the way is watched until it may be closed, then closed.
  void CloseFullScreenAd() {
    LocalAdService& s = LocalAdService::Get();
    for (int i = 0; i < 600 && s.FullScreen() && !s.CanClose(); ++i) engine.RunFrames(1);
    s.CloseFullScreen();
    engine.RunFrames(2);
  }
  void Click(const std::string& path) { testing::Click(engine, path); }
  void LoadLevel() {
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    engine.RunFrames(2);
  }

  Engine engine;
};

TEST_P(AdClearance, NoControlOfTheMenuOrItsPanelsLiesUnderABanner) {
  for (const char* panel : {"", "MenuUI/MainPanel/Profile", "MenuUI/MainPanel/Settings",
                            "MenuUI/MainPanel/TaskCard/Go", "MenuUI/MainPanel/DailyRewards",
                            "MenuUI/MainPanel/Garage", "MenuUI/MainPanel/Quit", "MenuUI/MainPanel/Play"}) {
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    engine.RunFrames(2);
    ExpectClear("the main panel", 1);
    if (*panel == 0) continue;
    Click(panel);
    ExpectClear(std::string("the panel of ") + panel, 1);
  }
  // The loading panel that starts a level run, over the menu.
  engine.FindByPath("LoadingUI/LoadingScreen")->SetActive(true);
  ExpectClear("the loading panel", 2);
}

// A window taller than wide pauses a running level under the card that asks to turn the phone, so the level's
// screens are checked in the landscape windows only.
class AdClearanceInLevels : public AdClearance {};

TEST_P(AdClearanceInLevels, NoControlOfTheLevelsScreensLiesUnderABanner) {
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  engine.RunFrames(2);
  LoadLevel();
  ExpectClear("the instructions", 2);
  Click("LevelUI/InstructionPanel/Card/Start");
  ExpectClear("the driving controls", 1);
  Click("LevelUI/MainControls/Pause");
  CloseFullScreenAd();
  ExpectClear("the pause card", 2);
  Click("LevelUI/PausePanel/Card/Settings");
  ExpectClear("the settings card over the pause card", 2);
  Click("SettingsUI/SettingsPanel/Card/Close");
  Click("LevelUI/PausePanel/Card/Resume");
  ExpectClear("the driving controls after a pause", 1);
  GameManager::instace->QuestComplete();
  engine.RunFrames(1);
  CloseFullScreenAd();
  ExpectClear("the completion card", 2);

  LoadLevel();
  Click("LevelUI/InstructionPanel/Card/Start");
  GameManager::instace->QuestFail();
  engine.RunFrames(1);
  CloseFullScreenAd();
  ExpectClear("the failure card", 2);
}

INSTANTIATE_TEST_SUITE_P(Windows, AdClearance, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& i) { return Name(i.param); });

std::vector<Window> Landscape() {
  std::vector<Window> out;
  for (const Window& w : kWindows)
    if (w.w >= w.h) out.push_back(w);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Windows, AdClearanceInLevels, ::testing::ValuesIn(Landscape()),
                         [](const ::testing::TestParamInfo<Window>& i) { return Name(i.param); });

}  // namespace
}  // namespace ff
