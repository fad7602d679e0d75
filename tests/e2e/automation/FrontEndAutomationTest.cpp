#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/automation/AutomatedGame.h"

using json = nlohmann::json;

namespace ff {
namespace {

// The game program from its first scene, driven through the automation interface by control paths only.
class FrontEndAutomation : public AutomatedGame {
 protected:
  void SetUp() override { Start("ff-e2e-front-", 5); }
  // Ads that cover the game (an interstitial after the level, an app-open ad after it) are closed as a player
  // does, once their close control shows.
  void CloseFullScreenAds() {
    for (int i = 0; i < 4; ++i) {
      json full = Value("ad")["fullScreen"];
      if (full.is_null()) return;
      if (!full.value("closable", false))
        Value("seconds " + std::to_string(full.value("closeIn", 0.0) + 0.1));
      Value("ad close");
      Value("seconds 0.5");
    }
    ADD_FAILURE() << "full-screen ads keep coming";
  }
};

TEST_F(FrontEndAutomation, PlaysALevelFromTheMenuAndComesBackWithTheRewards) {
  EXPECT_EQ(Scene(), "Loading");
  Value("seconds 2.5");
  ASSERT_EQ(Scene(), "Menu");
  Value("frames 2");
  EXPECT_EQ(Text("MenuUI/MainPanel/Coins/Text"), "0");
  EXPECT_EQ(Text("MapUI/MapPanel/Card/Progress"), "(0/10)");

  Click("MenuUI/MainPanel/Play");
  Value("frames 20");
  Click("MapUI/MapPanel/Card/Start");
  Value("seconds 2.5");
  ASSERT_EQ(Scene(), "Gameplay");
  Value("frames 5");
  Click("LevelUI/InstructionPanel/Card/Start");
  Value("call GameManager QuestComplete");
  Value("seconds 3");
  CloseFullScreenAds();
  for (int i = 0; i < 5 && !Value("get LevelUI/QuestCompletePanel").value("active", false); ++i)
    Value("seconds 1");
  Click("LevelUI/QuestCompletePanel/Card/Home");
  Value("frames 3");
  ASSERT_EQ(Scene(), "Menu");
  Value("frames 2");
  const int coins = Value("pref get int GameCoins").get<int>();
  EXPECT_GT(coins, 0);
  EXPECT_EQ(Text("MenuUI/MainPanel/Coins/Text"), std::to_string(coins));
  EXPECT_EQ(Text("MapUI/MapPanel/Card/Progress"), "(1/10)");
  EXPECT_EQ(Text("MenuUI/MainPanel/NextRide/Text"), "Next ride: Level 2");
}

}  // namespace
}  // namespace ff

namespace ff {
namespace {

TEST_F(FrontEndAutomation, APlayersNameSurvivesARestartByteForByte) {
  // Letters of three scripts, quotes and percent signs: twenty-four characters, the field's limit.
  const std::string name = "Ярослава \"Zoë\" 50% 東京 %s";
  const std::string field = "PanelsUI/ProfilePanel/Card/Content/Edit/NameField";
  Value("seconds 2.5");
  ASSERT_EQ(Scene(), "Menu");
  Click("MenuUI/MainPanel/Profile");
  Value("frames 20");
  Value("type " + field + " " + name);
  Click("PanelsUI/ProfilePanel/Card/Content/Edit/Save");
  Click("PanelsUI/ProfilePanel/Card/Content/Edit/Avatars/Avatar2");
  EXPECT_EQ(Text("MenuUI/MainPanel/Profile/Name"), name);
  game->WriteLine("quit");
  ASSERT_EQ(game->Wait(), 0) << game->Stderr();

  game = std::make_unique<ChildProcess>(
      FOSSILFARES_PATH,
      std::vector<std::string>{"--headless", "--automation", "--data-dir", dir, "--seed", "6"});
  ASSERT_TRUE(game->Started());
  Value("seconds 2.5");
  ASSERT_EQ(Scene(), "Menu");
  Value("frames 2");
  EXPECT_EQ(Value("pref get string ProfileName").get<std::string>(), name);
  EXPECT_EQ(Value("pref get int ProfileID").get<int>(), 2);
  EXPECT_EQ(Text("MenuUI/MainPanel/Profile/Name"), name);
  EXPECT_EQ(Text("PanelsUI/ProfilePanel/Card/Content/Player/Name"), name);
}

}  // namespace
}  // namespace ff
