#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/automation/AutomatedGame.h"

using json = nlohmann::json;

namespace ff {
namespace {

// The game program with its ads on and both networks serving their test ads (which fill every request),
// played through the ad moments of a level from outside: banners, the interstitial of a pause, an app-open ad
// on coming back, a moved clock.
class AdMoments : public AutomatedGame {
 protected:
  void SetUp() override { Start("ff-e2e-ads-", 5, {"--test-ads"}); }
  std::vector<std::string> Banners() {
    std::vector<std::string> out;
    json ad = Value("ad");
    for (const json& b : ad["banners"])
      out.push_back(b["size"].get<std::string>() + " " + b["position"].get<std::string>());
    std::sort(out.begin(), out.end());
    return out;
  }
  json FullScreen() { return Value("ad")["fullScreen"]; }
};

TEST_F(AdMoments, BannersAndThePausesInterstitialCanBePlayedThrough) {
  Value("load Gameplay");
  Value("seconds 1");
  EXPECT_EQ(Banners(), (std::vector<std::string>{"MedRec BottomLeft", "Simple TopRight"}));
  Value("click LevelUI/InstructionPanel/Card/Start");
  Value("frames 2");
  EXPECT_EQ(Banners(), std::vector<std::string>{"Simple TopRight"});

  Value("click LevelUI/MainControls/Pause");
  Value("frames 2");
  json ad = FullScreen();
  ASSERT_TRUE(ad.is_object());
  EXPECT_EQ(ad["format"], "interstitial");
  EXPECT_EQ(ad["network"], "primet");
  EXPECT_EQ(ad["unit"], "primet-test/interstitial");
  // Reply, not Value: a refusal is expected here, and Value would count it as a failure.
  json early = Reply("ad close");
  EXPECT_FALSE(early.value("ok", true));
  EXPECT_NE(early.value("error", "").find("the close control shows in"), std::string::npos);
  Value("seconds 3");
  json after = Value("ad close");
  EXPECT_TRUE(after["fullScreen"].is_null());
  EXPECT_TRUE(Value("get LevelUI/PausePanel")["active"].get<bool>());
  EXPECT_EQ(Value("timescale"), 0.0) << "the pause stays after the ad";
}

// From outside, by the rectangles the game reports: on the failure screen, whose "Home" sat under the medium
// rectangle, no control a player can press lies under a banner.
TEST_F(AdMoments, NoControlOfTheFailureScreenLiesUnderABanner) {
  Value("load Gameplay");
  Value("seconds 1");
  Value("click LevelUI/InstructionPanel/Card/Start");
  Value("call GameManager QuestFail");
  Value("seconds 3");
  Value("ad close");
  Value("seconds 1");
  ASSERT_TRUE(Value("get LevelUI/QuestFailPanel")["active"].get<bool>());
  std::vector<json> banners;
  const json ad = Value("ad");
  for (const json& b : ad["banners"]) banners.push_back(b["rect"]);
  ASSERT_EQ(banners.size(), 2u);
  int controls = 0;
  const json buttons = Value("find Button");
  for (const json& path : buttons) {
    json c = Value("get " + path.get<std::string>());
    if (!c.value("active", false) || !c.value("interactable", false) ||
        path.get<std::string>().starts_with("AdOverlay"))
      continue;
    ++controls;
    const json& r = c["rect"];
    for (const json& b : banners) {
      bool apart = r[0].get<float>() >= b[0].get<float>() + b[2].get<float>() ||
                   b[0].get<float>() >= r[0].get<float>() + r[2].get<float>() ||
                   r[1].get<float>() >= b[1].get<float>() + b[3].get<float>() ||
                   b[1].get<float>() >= r[1].get<float>() + r[3].get<float>();
      EXPECT_TRUE(apart) << path << " " << r << " under " << b;
    }
  }
  EXPECT_GE(controls, 4) << "Upgrade, Retry, Home and Rate at least";
}

TEST_F(AdMoments, ComingBackShowsTheAppOpenAdOnlyWhileItIsFresh) {
  Value("seconds 1");  // the first app-open ad has loaded
  Value("ad background");
  Value("ad foreground");
  Value("frames 2");
  json ad = FullScreen();
  ASSERT_TRUE(ad.is_object());
  EXPECT_EQ(ad["format"], "appOpen");
  Value("seconds 3");
  Value("ad close");
  Value("frames 2");  // the next one loads at once (its latency is a fraction of a second)
  // Without this wait the last check could pass merely because no ad had loaded yet.
  Value("seconds 1");
  std::string before = Value("clock").get<std::string>();
  std::string moved = Value("clock advance 4").get<std::string>();
  EXPECT_NE(before, moved);
  Value("ad background");
  Value("ad foreground");
  Value("frames 2");
  EXPECT_TRUE(FullScreen().is_null()) << "an app-open ad loaded 4 hours ago is not shown";
}

TEST_F(AdMoments, AFreeCoinsVideoWatchedToItsEndPaysOnceThroughThePopup) {
  Value("seconds 1");
  Value("load Menu");
  Value("seconds 1");
  Value("click MenuUI/MainPanel/FreeCoins");
  Value("frames 2");
  ASSERT_EQ(FullScreen().value("format", ""), "rewarded");
  Value("seconds 6.5");
  EXPECT_TRUE(FullScreen().value("rewardEarned", false));
  Value("ad close");
  Value("frames 2");
  EXPECT_TRUE(Value("get RewardUI/Popup")["active"].get<bool>());
  EXPECT_EQ(Value("get RewardUI/Popup/Card/Amount")["text"], "200");
  EXPECT_EQ(Value("pref get int GameCoins"), 0) << "paid on the popup's control, not before";
  Value("click RewardUI/Popup/Card/Confirm");
  Value("frames 2");
  EXPECT_EQ(Value("pref get int GameCoins"), 200);
  EXPECT_FALSE(Value("get RewardUI/Popup")["active"].get<bool>());
  // The default of true makes a reply without "ok" fail the check.
  EXPECT_FALSE(Reply("click RewardUI/Popup/Card/Confirm").value("ok", true))
      << "closed: nothing to press twice";
  EXPECT_EQ(Value("pref get int GameCoins"), 200);
}

}  // namespace
}  // namespace ff

namespace ff {
namespace {

// The game as shipped: both networks serve their real units as in production, at a fill rate, with a cap on
// interstitials and ads that expire.
class ShippedAds : public AutomatedGame {
 protected:
  void SetUp() override { Start("ff-e2e-shipped-ads-", 5); }
};

TEST_F(ShippedAds, PausesInsideTheCapFallBackToTheSecondaryNetwork) {
  Value("load Gameplay");
  Value("seconds 1");
  Value("click LevelUI/InstructionPanel/Card/Start");
  std::vector<std::string> shown;
  for (int pause = 0; pause < 4; ++pause) {
    Value("click LevelUI/MainControls/Pause");
    Value("frames 2");
    json ad = Value("ad")["fullScreen"];
    shown.push_back(ad.is_object() ? ad["network"].get<std::string>() + " " + ad["unit"].get<std::string>()
                                   : "none");
    if (ad.is_object()) {
      Value("seconds 3");
      Value("ad close");
    }
    Value("click LevelUI/PausePanel/Card/Resume");
    Value("seconds 2");
  }
  const std::string all = json(shown).dump();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "primet prm-pub-5051/inter-high") +
                std::count(shown.begin(), shown.end(), "primet prm-pub-5051/inter-low"),
            1)
      << "the primary network caps its interstitials at one a minute: " << all;
  EXPECT_NE(std::find(shown.begin(), shown.end(), "secnet Interstitial_Android"), shown.end())
      << "the secondary network fills in: " << all;
  for (const std::string& s : shown) EXPECT_EQ(s.find("test"), std::string::npos) << all;
}

}  // namespace
}  // namespace ff
