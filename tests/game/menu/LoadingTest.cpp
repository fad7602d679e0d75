/*
 * Runs a loading screen frame by frame and checks its progress bar, its tips, its banner requests
 * and the change to the next scene. A test adjusts the fixture's fields, calls Load to build the
 * screen from them, then advances frames and reads the bar and labels. The bar passes 0.5 and 0.8,
 * where the tip changes, and at 0.9 filling stops so that the following frame can request the
 * target scene. Start fill and speed are chosen to reach these points in a few frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/os/AppInfo.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/FillMethod.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/menu/Loading.h"
#include "game/services/AdsManager_new.h"

using namespace ff;

namespace {

// Builds the text a tip label should hold, taking the prefix from the class so that rewording it
// does not break the tests.
std::string Tip(const std::string& tip) {
  return std::string(Loading::kTipPrefix) + tip;
}

// Scene "Loading" holds one loading screen that loads "Next"; "Next" counts how often it was built.
class LoadingScreen : public ::testing::Test {
 protected:
  Engine engine;
  Loading* loading = nullptr;
  Image* bar = nullptr;
  Label* tip = nullptr;
  Label* version = nullptr;
  GameObject* screen = nullptr;
  // Counts builds across the whole test, so a second load of the target would show as 2.
  int nextBuilds = 0;
  // Every field from here on is an input to the scene builder and must be set before Load.
  std::vector<std::string> tips{"zero", "one", "two"};
  float startFill = 0;
  float fillSpeed = 1;
  bool withAds = false;
  std::string target = "Next";
  bool startInactive = false;

  void SetUp() override {
    Prefs::UseInMemory();
    engine.RegisterScene(0, "Loading", [this](Engine&) {
      // Created ahead of the screen, so the ad manager already exists when the screen makes its
      // first banner request.
      if (withAds) GameObject::Create("Ads")->Add<AdsManager_new>();
      screen = GameObject::Create("LoadingScreen");
      bar = GameObject::Create("Bar", &screen->transform())->Add<Image>();
      bar->fillMethod = FillMethod::Horizontal;
      bar->SetFillAmount(startFill);
      tip = GameObject::Create("Tip", &screen->transform())->Add<Label>();
      version = GameObject::Create("Version", &screen->transform())->Add<Label>();
      loading = screen->Add<Loading>();
      loading->loadingSlider = bar;
      loading->instructText = tip;
      loading->versionTxt = version;
      loading->SceneToLoad = target;
      loading->fillSpeed = fillSpeed;
      loading->instructions = tips;
      if (startInactive) screen->SetActive(false);
    });
    engine.RegisterScene(1, "Next", [this](Engine&) {
      ++nextBuilds;
      GameObject::Create("NextRoot");
    });
  }
  void TearDown() override { Prefs::Use(nullptr); }

  void Load() { ASSERT_TRUE(engine.LoadSceneNow("Loading")); }
  // The object pointers belong to the "Loading" scene, so loops ask this before they touch them.
  bool StillLoadingScene() const { return engine.ActiveSceneName() == "Loading"; }
};

TEST_F(LoadingScreen, ThreeTipsAlwaysStartAtTheFirstAndFollowTheBar) {
  for (uint64_t seed : {1u, 2u, 3u, 99u}) {
    Random::Seed(seed);
    Load();
    // Three tips leave only one possible start, since the first must have two more after it. That
    // is why the result is the same for every seed.
    EXPECT_EQ(loading->InsNumber(), 0);
    EXPECT_EQ(tip->Text(), Tip("zero"));
    std::vector<std::string> seen{tip->Text()};
    // At the default speed a frame adds 0.0002, so reaching 0.9 takes about 4500 frames.
    while (StillLoadingScene()) {
      float before = bar->FillAmount();
      engine.RunFrames(1);
      // Leave before reading the label or the bar, which belong to the scene that has just been
      // replaced.
      if (!StillLoadingScene()) break;
      if (tip->Text() != seen.back()) {
        seen.push_back(tip->Text());
        // The tip changes in the frame that crosses its threshold.
        EXPECT_TRUE((before < 0.5f && bar->FillAmount() >= 0.5f) ||
                    (before < 0.8f && bar->FillAmount() >= 0.8f))
            << before << " -> " << bar->FillAmount();
      }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{Tip("zero"), Tip("one"), Tip("two")})) << "seed " << seed;
  }
}

TEST_F(LoadingScreen, FirstTipIsDrawnSoThatThreeConsecutiveTipsExist) {
  tips = {"a", "b", "c", "d", "e", "f"};
  std::vector<int> counts(tips.size(), 0);
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    Random::Seed(seed);
    Load();
    ASSERT_GE(loading->InsNumber(), 0);
    // With six tips the last start that leaves two followers is 6 - 3 = 3, which shows "d", "e"
    // and "f".
    ASSERT_LE(loading->InsNumber(), 3);
    ++counts[loading->InsNumber()];
    EXPECT_EQ(tip->Text(), Tip(tips[loading->InsNumber()]));
  }
  // Proves that the start is really drawn: each of the four allowed positions must turn up at
  // least once in 200 seeds.
  for (int i = 0; i <= 3; ++i) EXPECT_GT(counts[i], 0) << "tip " << i << " never came first";
}

TEST_F(LoadingScreen, AFrameJumpingPastBothThresholdsShowsTheThirdTip) {
  startFill = 0.45f;
  fillSpeed = 2000;  // 0.4 a frame: 0.45 -> 0.85
  Load();
  engine.RunFrames(1);
  EXPECT_NEAR(bar->FillAmount(), 0.85f, 1e-5f);
  EXPECT_EQ(tip->Text(), Tip("two"));
  // The bar at 0.85 is past both tip thresholds but short of 0.9, so filling goes on.
  EXPECT_TRUE(loading->Filling());
}

TEST_F(LoadingScreen, BarGrowsByTheFixedStepWhateverTheFrameTime) {
  Load();
  // The growth per frame is fillSpeed * 0.02 / 100, here with speed 1. Ten long and ten short
  // frames must therefore add the same amount.
  const float step = 0.02f / 100.0f;
  engine.RunFrames(10, 1.0f / 30.0f);
  EXPECT_NEAR(bar->FillAmount(), 10 * step, 1e-6f);
  engine.RunFrames(10, 1.0f / 240.0f);
  EXPECT_NEAR(bar->FillAmount(), 20 * step, 1e-6f);
}

TEST_F(LoadingScreen, SceneIsRequestedInTheFrameAfterReachingNinetyPercentAndOnlyOnce) {
  startFill = 0.85f;
  fillSpeed = 300;  // 0.06 a frame: 0.85 -> 0.91 in the first frame
  withAds = true;
  Load();
  Ref<AdsManager_new> ads(AdsManager_new::ins);
  engine.RunFrames(1);
  EXPECT_GE(bar->FillAmount(), 0.9f);
  EXPECT_FALSE(loading->Filling());
  EXPECT_FALSE(loading->IsSceneLoading());
  EXPECT_TRUE(StillLoadingScene()) << "the load must wait for the next frame";
  EXPECT_EQ(nextBuilds, 0);
  engine.RunFrames(1);
  EXPECT_EQ(engine.ActiveSceneName(), "Next");
  EXPECT_EQ(nextBuilds, 1);
  // Extra frames give a repeated request the chance to show up as a second build.
  engine.RunFrames(5);
  EXPECT_EQ(nextBuilds, 1);
}

TEST_F(LoadingScreen, AFailedLoadIsNotRequestedAgain) {
  target = "Nowhere";
  // One frame adds 100 * 0.02 / 100 = 0.02, so the bar goes from 0.89 to 0.91 at once and the
  // request follows in the second frame.
  startFill = 0.89f;
  fillSpeed = 100;
  LogCapture log;
  Load();
  engine.RunFrames(30);
  // The flag stays set after the refusal, and that is what keeps the remaining frames from asking
  // again.
  EXPECT_TRUE(loading->IsSceneLoading());
  int refusals = 0;
  for (const std::string& l : log.Lines())
    refusals += l.find("no scene named \"Nowhere\"") != std::string::npos;
  EXPECT_EQ(refusals, 1);
}

TEST_F(LoadingScreen, ShowsTheVersionAndRequestsBanners) {
  withAds = true;
  const std::string before = AppInfo::Version();
  AppInfo::SetVersion("2.3.4");
  Load();
  EXPECT_EQ(version->Text(), "v2.3.4");
  // The version is shared by the whole process, so it is put back before the checks that could end
  // the test early.
  AppInfo::SetVersion(before);
  Ref<AdsManager_new> ads(AdsManager_new::ins);
  ASSERT_TRUE(ads);
  EXPECT_EQ(ads->requests, std::vector<std::string>{"ShowBanner MedRec BottomLeft"});
}

TEST_F(LoadingScreen, BannersAreHiddenWhenTheLoadIsRequested) {
  withAds = true;
  startFill = 0.89f;
  fillSpeed = 100;
  target = "Nowhere";  // stays in the scene, so the requests can be read afterwards
  Load();
  // The first frame fills the bar past 0.9, the second makes the request, and the third would
  // reveal a repeated hide.
  engine.RunFrames(3);
  EXPECT_EQ(
      AdsManager_new::ins->requests,
      (std::vector<std::string>{"ShowBanner MedRec BottomLeft", "HideBanner Simple", "HideBanner MedRec"}));
}

TEST_F(LoadingScreen, RunsWithoutAdManager) {
  startFill = 0.89f;
  fillSpeed = 100;
  Load();
  EXPECT_FALSE(AdsManager_new::ins);
  engine.RunFrames(2);
  EXPECT_EQ(nextBuilds, 1);
}

TEST_F(LoadingScreen, APanelActsWhenEnabledAndKeepsItsBarWhenEnabledAgain) {
  startInactive = true;
  fillSpeed = 1250;  // 0.25 a frame
  Load();
  engine.RunFrames(3);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.0f) << "an inactive panel does nothing";
  EXPECT_EQ(tip->Text(), "");
  screen->SetActive(true);
  // Enabling shows the first tip at once, with no frame in between.
  EXPECT_EQ(tip->Text(), Tip("zero"));
  engine.RunFrames(3);  // 0.75: second tip
  EXPECT_EQ(tip->Text(), Tip("one"));
  screen->SetActive(false);
  screen->SetActive(true);
  // Enabling again restarts the tips although the bar is already past 0.5. The next frame takes it
  // from 0.75 to 1.0, across 0.8, so the third tip follows directly.
  EXPECT_EQ(tip->Text(), Tip("zero"));
  EXPECT_NEAR(bar->FillAmount(), 0.75f, 1e-5f) << "enabling again does not reset the bar";
  engine.RunFrames(1);
  EXPECT_EQ(tip->Text(), Tip("two"));
  engine.RunFrames(2);
  EXPECT_EQ(nextBuilds, 1);
}

TEST_F(LoadingScreen, TooFewTipsShowEmptyTipsInsteadOfReadingPastTheList) {
  tips = {"only"};
  fillSpeed = 1000;
  LogCapture log;
  Load();
  EXPECT_TRUE(log.Contains("needs three"));
  EXPECT_EQ(tip->Text(), Tip("only"));
  // Three frames of 0.2 bring the bar to 0.6, past the first threshold. The missing second tip
  // then shows as the bare prefix.
  engine.RunFrames(3);
  EXPECT_EQ(tip->Text(), Tip(""));
}

}  // namespace
