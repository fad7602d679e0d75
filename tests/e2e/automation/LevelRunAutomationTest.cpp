/*
 * Runs single levels of the built game from an empty store and compares three views of the result:
 * the panels shown, the texts on them and the stored preferences. Preferences that choose the
 * level or the streak are set before "load Gameplay", because the scene is built from them. An
 * ending is forced with a "call" command, then time is stepped until its fade has given way to the
 * panel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/automation/AutomatedGame.h"

using json = nlohmann::json;

namespace ff {
namespace {

// One level run of the game program on an empty store, driven through its automation interface.
class LevelRunAutomation : public AutomatedGame {
 protected:
  void SetUp() override { Start("ff-e2e-", 11); }
  int Pref(const std::string& key) { return Value("pref get int " + key).get<int>(); }
};

TEST_F(LevelRunAutomation, CompletingLevelZeroStoresProgressAndAwardsAndNextPlaysLevelOne) {
  EXPECT_EQ(Value("load Gameplay"), json({{"name", "Gameplay"}, {"index", 2}}));
  Value("frames 10");
  EXPECT_TRUE(Active("LevelUI/InstructionPanel"));
  EXPECT_FALSE(Active("LevelUI/MainControls"));
  EXPECT_EQ(Text("LevelUI/MainControls/Coins/Text"), "earned $0");

  EXPECT_EQ(Value("click LevelUI/InstructionPanel/Card/Start")["hit"], "LevelUI/InstructionPanel/Card/Start");
  Value("frames 2");
  EXPECT_FALSE(Active("LevelUI/InstructionPanel"));
  EXPECT_TRUE(Active("LevelUI/MainControls"));

  Value("call GameManager QuestComplete");
  Value("frames 1");
  EXPECT_TRUE(Active("LevelUI/FadeQuestComplete"));
  EXPECT_FALSE(Active("LevelUI/QuestCompletePanel"));
  Value("seconds 2");
  EXPECT_FALSE(Active("LevelUI/FadeQuestComplete"));
  ASSERT_TRUE(Active("LevelUI/QuestCompletePanel"));

  // The award varies within a range, so the amount shown is read first and the stored coins are
  // compared with it.
  int golden = std::stoi(Text("LevelUI/QuestCompletePanel/Card/GoldenAmount"));
  int silver = std::stoi(Text("LevelUI/QuestCompletePanel/Card/SilverAmount"));
  EXPECT_GE(golden, 900);
  EXPECT_LE(golden, 1199);
  EXPECT_GE(silver, 300);
  EXPECT_LE(silver, 499);
  EXPECT_EQ(Text("LevelUI/QuestCompletePanel/Card/XpAmount"), "10");
  EXPECT_EQ(Pref("UnlockedLevels"), 1);
  EXPECT_EQ(Pref("GameCoins"), golden);
  EXPECT_EQ(Pref("QuestCoins"), golden);
  EXPECT_EQ(Pref("XP"), 10);
  EXPECT_EQ(Pref("QuestOverAllId"), 1);
  EXPECT_EQ(Pref("WinStreak_Global"), 1);
  EXPECT_EQ(Pref("WinStreak_Local"), 1);

  // A repeated ending is ignored.
  Value("call GameManager QuestComplete");
  // The first call had already raised this to 1; a second payout would give 2 here and more coins
  // than the panel showed.
  EXPECT_EQ(Pref("UnlockedLevels"), 1);
  EXPECT_EQ(Pref("GameCoins"), golden);

  Value("log");
  Value("click LevelUI/QuestCompletePanel/Card/Next");
  Value("frames 3");
  json log = Value("log");
  // Searches the whole reply as text, so the check does not depend on how the log is laid out in
  // JSON.
  EXPECT_NE(log.dump().find("Level Id: 1"), std::string::npos) << log.dump();
  EXPECT_EQ(Text("LevelUI/MainControls/WinStreak/Text"), "Win Streak : 1");
}

TEST_F(LevelRunAutomation, FailureResetsTheStreakRefusesAPoorUpgradeAndHomeReachesTheMenu) {
  // Starts from 2 so that the 0 read after the failure proves a reset; an empty store could read 0
  // anyway.
  Value("pref set int WinStreak_Global 2");
  Value("load Gameplay");
  Value("frames 5");
  Value("click LevelUI/InstructionPanel/Card/Start");
  Value("frames 2");
  Value("call GameManager QuestFail");
  Value("seconds 2");
  ASSERT_TRUE(Active("LevelUI/QuestFailPanel"));
  EXPECT_EQ(Text("LevelUI/QuestFailPanel/Card/Stat0/Value"), "40");
  EXPECT_EQ(Pref("WinStreak_Global"), 0);
  EXPECT_EQ(Pref("UnlockedLevels"), 0);

  Value("click LevelUI/QuestFailPanel/Card/Upgrade");
  EXPECT_TRUE(Active("LevelUI/QuestFailPanel/StatUpgradeFail"));
  EXPECT_EQ(Text("LevelUI/QuestFailPanel/StatUpgradeFail/Message"), "Not Enough Coins");

  Value("click LevelUI/QuestFailPanel/Card/Home");
  Value("frames 2");
  EXPECT_EQ(Value("scene")["name"], "Menu");
}

TEST_F(LevelRunAutomation, BonusLevelCountsFlyingCoins) {
  Value("pref set int UnlockedLevels 3");
  Value("load Gameplay");
  Value("frames 5");
  ASSERT_TRUE(Active("LevelUI/BonusInstructionPanel"));
  std::string counter = Text("LevelUI/MainControls/BonusCounter/Text");
  // rfind with position 0 is a prefix test: it gives 0 only if the text begins with "0/".
  ASSERT_EQ(counter.rfind("0/", 0), 0u) << counter;
  // Keeps what follows "0/": "0/30" would give "30", and the later check would expect "10/30".
  std::string total = counter.substr(2);
  Value("click LevelUI/BonusInstructionPanel/Card/Start");
  Value("frames 2");
  EXPECT_TRUE(Active("LevelUI/MainControls/BonusCounter"));
  Value("call UIManager CoinCollect");
  Value("seconds 2");
  EXPECT_EQ(Text("LevelUI/MainControls/BonusCounter/Text"), "10/" + total);
  // One collect call moves the counter by 10 but the coins by 20, so the two are checked apart.
  EXPECT_EQ(Pref("GameCoins"), 20);
  EXPECT_EQ(Text("LevelUI/MainControls/Coins/Text"), "earned $20");
}

}  // namespace
}  // namespace ff
