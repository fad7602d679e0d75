/*
 * Starts the built game with ads on and plays it as a player would, through text commands to a
 * child process that answers in JSON. A test loads a scene, presses controls by path, steps the
 * game with "frames" or "seconds", then reads back what is on screen. The helpers reduce the "ad"
 * reply to the banners or the full-screen ad. Steps between an action and its check matter, since
 * ads load and unlock their close control over time.
 */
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

// The game program with its ads on (the shipped settings: test units), played through the ad moments of a
// level from outside: banners, the interstitial of a pause, an app-open ad on coming back, a moved clock.
class AdMoments : public AutomatedGame {
 protected:
  void SetUp() override { Start("ff-e2e-ads-", 5); }
  // Sorted, so the checks do not depend on the order in which the game lists its banners.
  std::vector<std::string> Banners() {
    std::vector<std::string> out;
    // Held in a local because the loop refers into it; indexing the temporary reply in the loop
    // header would leave the range dangling.
    json ad = Value("ad");
    for (const json& b : ad["banners"])
      out.push_back(b["size"].get<std::string>() + " " + b["position"].get<std::string>());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Null when no ad covers the game.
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
