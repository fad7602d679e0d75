/*
 * Plays whole level runs through the game manager: load, drive, pause, end, and move on to the
 * next scene. The tests prepare global progress and fixture settings, call Load, drive the manager
 * directly and then check the stored progress, the panels, the log and the ad requests. Settings
 * take effect at Load, so they must be written first. An ending updates progress at once, while
 * its result screen waits for the fade, so tests of that screen must run the engine for longer
 * than fadeSeconds.
 */
#include <algorithm>

#include "tests/game/level/LevelFixture.h"

namespace ff::test {
namespace {

// Makes the two accessors public, because the case tables below hold lambdas that reach them
// through a LevelRun reference.
class LevelRun : public LevelFixture {
 public:
  using LevelFixture::Manager;
  using LevelFixture::Ui;
};

TEST_F(LevelRun, FreshStoreLoadsLevelZeroWithVehicleZeroAndCompletionStoresOne) {
  LogCapture log;
  Load();
  EXPECT_EQ(Manager().QuestId(), 0);
  EXPECT_EQ(Manager().currentQuest->gameObject().Name(), "Level0");
  EXPECT_EQ(Manager().currentPlayer->gameObject().Name(), "TestTaxi");
  EXPECT_TRUE(log.Contains("Level Id: 0"));
  Manager().QuestComplete();
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 1);
  // Counting the line, not just finding it, also catches a completion that unlocks twice.
  EXPECT_EQ(log.Count("Level Unlocked : 1"), 1);
}

TEST_F(LevelRun, CompletionAdvancesTheLevelNumberUpToSeventeenThenBackToSix) {
  struct Case {
    int stored, next;
    bool logged;
    int highestBefore, highest;  // the highest progress reached, which the wrap does not lower
  } cases[] = {{0, 1, true, 0, 1},    {15, 16, true, 0, 16}, {16, 17, true, 0, 17},
               {17, 6, false, 0, 17}, {20, 6, false, 0, 20}, {6, 7, true, 17, 17}};
  // These levels are added so that the stored numbers load as themselves. Level 20 is left out on
  // purpose: it falls back to level zero's template, yet progress must still follow the stored
  // number 20.
  for (int n : {6, 15, 16, 17}) levels[n] = {};
  // The expected highest is the largest of the earlier highest, the stored number and the next
  // one. Stored 17 wraps to 6 and records 17, stored 6 after a highest of 17 moves to 7 and leaves
  // 17, and stored 0 records 1.
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    GlobalData::UnlockedLevels = c.stored;
    Prefs::Current().SetInt("HighestUnlockedLevels", c.highestBefore);
    Load();
    // Capture starts after Load, so the lines logged while loading do not count as part of the
    // completion.
    LogCapture log;
    Manager().QuestComplete();
    EXPECT_EQ(GlobalData::UnlockedLevels.Get(), c.next);
    EXPECT_EQ(log.Contains("Level Unlocked : "), c.logged);
    EXPECT_EQ(Prefs::Current().GetInt("HighestUnlockedLevels", 0), c.highest);
  }
}

TEST_F(LevelRun, CompletionCountsTheRunAndBothStreaks) {
  // The three counters start at different values, so one written in place of another would show
  // up.
  GlobalData::QuestId_Global = 4;
  GlobalData::WinStreak_Global = 2;
  GlobalData::WinStreak_Local = 7;
  Load();
  Manager().QuestComplete();
  EXPECT_EQ(GlobalData::QuestId_Global.Get(), 5);
  EXPECT_EQ(GlobalData::WinStreak_Global.Get(), 3);
  EXPECT_EQ(GlobalData::WinStreak_Local.Get(), 8);
}

// Gold and silver are random, so each case is repeated over many seeds, checking the lowest and
// highest award against the range. XP is a fixed 10 on top of the level's own amount.
TEST_F(LevelRun, AwardsStayInTheirRangesAndAreStored) {
  struct Case {
    int gameCoins, silverCoins, xp;
  } cases[] = {{0, 0, 0}, {500, 0, 0}, {0, 50, 25}};
  for (const Case& c : cases) {
    gameCoins = c.gameCoins;
    silverCoins = c.silverCoins;
    xp = c.xp;
    // The lows start above any possible award and the highs at zero, so the first draw replaces
    // them all.
    int lowGold = 1 << 30, highGold = 0, lowSilver = 1 << 30, highSilver = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      // A fresh store for each seed keeps the balance at zero before the award, which is why Coins
      // can be compared with the gold of this one run.
      Prefs::UseInMemory();
      Load();
      // Seeding comes after Load, so random draws made while loading cannot shift the award's
      // draws.
      Random::Seed(seed);
      Manager().QuestComplete();
      int gold = std::stoi(Ui().goldenCoinsTxt->Text());
      int silver = std::stoi(Ui().silverCoinsTxt->Text());
      lowGold = std::min(lowGold, gold), highGold = std::max(highGold, gold);
      lowSilver = std::min(lowSilver, silver), highSilver = std::max(highSilver, silver);
      EXPECT_EQ(Ui().xpTxt->Text(), std::to_string(c.xp + 10));
      EXPECT_EQ(GlobalData::Coins.Get(), gold);
      EXPECT_EQ(GlobalData::QuestCoins.Get(), gold);
      EXPECT_EQ(GlobalData::XP.Get(), c.xp + 10);
    }
    // Both ends are inclusive. With 500 coins from the level, gold has to lie from 1400 to 1699.
    EXPECT_GE(lowGold, c.gameCoins + 900);
    EXPECT_LE(highGold, c.gameCoins + 1199);
    EXPECT_GE(lowSilver, c.silverCoins + 300);
    EXPECT_LE(highSilver, c.silverCoins + 499);
    // Sixty draws spread over most of each range.
    EXPECT_GT(highGold - lowGold, 150);
    // The spread check rules out a constant award, which would pass the range checks above.
    EXPECT_GT(highSilver - lowSilver, 100);
  }
}

// A failed run gives no coins and leaves the run count and the unlocked level where they were, so
// the same level can be tried again.
TEST_F(LevelRun, FailureResetsOnlyTheGlobalStreak) {
  GlobalData::UnlockedLevels = 3;
  GlobalData::QuestId_Global = 9;
  GlobalData::WinStreak_Global = 4;
  GlobalData::WinStreak_Local = 4;
  levels[3] = {};
  Load();
  Manager().QuestFail();
  EXPECT_EQ(GlobalData::WinStreak_Global.Get(), 0);
  EXPECT_EQ(GlobalData::WinStreak_Local.Get(), 4);
  EXPECT_EQ(GlobalData::QuestId_Global.Get(), 9);
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 3);
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
}

TEST_F(LevelRun, ResultScreenOpensOnlyWhenTheFadeStateEnds) {
  // Pointers to members let one body test both endings: which call ends the run, which fade panel
  // must appear at once and which screen must follow it.
  struct Case {
    const char* name;
    void (GameManager::*end)();
    Ref<GameObject> UIManager::*fade;
    Ref<GameObject> UIManager::*screen;
  } cases[] = {{"complete", &GameManager::QuestComplete, &UIManager::fadeQuestCompletePanel,
                &UIManager::questCompletePanel},
               {"fail", &GameManager::QuestFail, &UIManager::fadeQuestFailPanel, &UIManager::questFailPanel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load();
    // Starting the drive brings up the main controls; without this, the check that the ending
    // hides them would prove nothing.
    Manager().EnableEnemies();
    ASSERT_TRUE(Active(Ui().mainControls));
    (Manager().*c.end)();
    EXPECT_FALSE(Active(Ui().mainControls));
    EXPECT_TRUE(Active(Ui().*c.fade));
    // The two waits add up to 1.2 fade lengths, so the checks fall at 80% of the fade and then 20%
    // past its end.
    engine.RunSeconds(fadeSeconds * 0.8f);
    EXPECT_FALSE(Active(Ui().*c.screen)) << "opened before the fade ended";
    EXPECT_TRUE(Active(Ui().*c.fade));
    engine.RunSeconds(fadeSeconds * 0.4f);
    EXPECT_TRUE(Active(Ui().*c.screen));
    EXPECT_FALSE(Active(Ui().*c.fade));
  }
}

TEST_F(LevelRun, FailureScreenShowsTheSelectedVehiclesStats) {
  // The selection goes first, because the stat keys carry the vehicle number and Health must land
  // in vehicle 2's entry. Range is not stored, so the screen shows its default of 40.
  GlobalData::PlayerID = 2;
  GlobalData::Health = 70;  // "Health2"
  Load();
  Manager().QuestFail();
  engine.RunSeconds(fadeSeconds + 0.2f);
  EXPECT_EQ(Ui().healthStatTxt->Text(), "70");
  EXPECT_EQ(Ui().rangeStatTxt->Text(), "40");
}

// Ending calls keep coming after a run has ended: more bonus coins after the total, a police hit after a
// trophy completion, a ride time-out after a police failure. Only the first ending counts.
TEST_F(LevelRun, RunEndsOnceWhateverArrivesAfterTheEnd) {
  struct Case {
    const char* name;
    TestLevel level;
    // The first function ends the run and the later one sends the calls that must change nothing.
    std::function<void(LevelRun&)> first, later;
    // The first ending decides this, and with it which result panel stays and whether level 1 is
    // unlocked.
    bool completed;
  } cases[] = {
      {"bonus coins after the total",
       {.bonus = true, .bonusTotal = 20},
       [](LevelRun& t) {
         t.Ui().ShowBonusCoins();
         t.Ui().ShowBonusCoins();
       },
       [](LevelRun& t) {
         t.Ui().ShowBonusCoins();
         t.Ui().ShowBonusCoins();
       },
       true},
      {"police hit after a trophy completion",
       {.zones = 1, .trophy = true},
       [](LevelRun& t) { t.Manager().QuestComplete(); },
       [](LevelRun& t) { t.Manager().QuestFail(); },
       true},
      {"ride time-out after a police failure",
       {.zones = 1},
       [](LevelRun& t) { t.Manager().QuestFail(); },
       [](LevelRun& t) {
         t.Manager().QuestFail();
         t.Manager().QuestComplete();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::UseInMemory();
    // A non-zero streak makes a late failure visible, since a failure resets it to 0.
    GlobalData::WinStreak_Global = 3;
    levels[0] = c.level;
    withAnalytics = true;
    Load();
    c.first(*this);
    // Taken between the two endings, so whatever the later calls add or reset shows up as a
    // difference.
    int unlocked = GlobalData::UnlockedLevels, coins = GlobalData::Coins,
        streak = GlobalData::WinStreak_Global;
    // This capture opens after the first ending, so its own analytics lines are left out and any
    // line found comes from a late call.
    LogCapture later;
    c.later(*this);
    // Waiting past the fade gives a wrongly started second ending time to open its panel.
    engine.RunSeconds(fadeSeconds + 0.5f);
    EXPECT_EQ(GlobalData::UnlockedLevels.Get(), unlocked);
    EXPECT_EQ(GlobalData::UnlockedLevels.Get(), c.completed ? 1 : 0);
    EXPECT_EQ(GlobalData::Coins.Get(), coins);
    EXPECT_EQ(GlobalData::WinStreak_Global.Get(), streak);
    EXPECT_TRUE(SinkMarks(later).empty());
    EXPECT_EQ(Active(Ui().questCompletePanel), c.completed);
    EXPECT_EQ(Active(Ui().questFailPanel), !c.completed);
  }
}

TEST_F(LevelRun, NextReplaysAfterAFailureAndAdvancesAfterACompletion) {
  levels[1] = {};
  Load();
  Manager().QuestFail();
  Manager().Next();
  // The next scene is loaded while frames run, not inside Next itself, so the new manager is read
  // after them.
  engine.RunFrames(2);
  EXPECT_EQ(Manager().QuestId(), 0);
  EXPECT_EQ(engine.ActiveSceneName(), "Gameplay");
  Manager().QuestComplete();
  Time::SetScale(0);  // Next also restarts time
  Manager().Next();
  engine.RunFrames(2);
  EXPECT_EQ(Manager().QuestId(), 1);
  EXPECT_EQ(Manager().currentQuest->gameObject().Name(), "Level1");
  EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(LevelRun, HomeFromPauseLoadsTheMenuWithTimeStillStopped) {
  Load();
  Manager().QuestPause();
  EXPECT_EQ(Time::Scale(), 0);
  EXPECT_TRUE(Active(Ui().questPausePanel));
  Manager().Home();
  engine.RunFrames(1);
  EXPECT_EQ(engine.ActiveSceneName(), "Menu");
  EXPECT_EQ(Time::Scale(), 0);
  // The menu has no running level, so the global pointer must be empty once the gameplay scene is
  // gone.
  EXPECT_FALSE(GameManager::instace);
}

TEST_F(LevelRun, PauseAndResumeWithAndWithoutAnAdManager) {
  for (bool ads : {false, true}) {
    SCOPED_TRACE(ads ? "with ads" : "without ads");
    withAds = ads;
    Load();
    EXPECT_EQ(static_cast<bool>(AdsManager_new::ins), ads);
    EXPECT_TRUE(Active(Ui().instructionPanel));
    Manager().EnableEnemies();
    // The pause has to follow the drive start, because the main controls checked before and after
    // it first appear there.
    Manager().QuestPause();
    EXPECT_EQ(Time::Scale(), 0);
    EXPECT_TRUE(Active(Ui().questPausePanel));
    EXPECT_FALSE(Active(Ui().mainControls));
    Manager().QuestResume();
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_FALSE(Active(Ui().questPausePanel));
    EXPECT_TRUE(Active(Ui().mainControls));
    Manager().QuestComplete();
    engine.RunSeconds(fadeSeconds + 0.2f);
    EXPECT_TRUE(Active(Ui().questCompletePanel));
    EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 1);
    // Completion stored level 1, so without a fresh store the second pass would end at 2 and fail
    // the check above.
    Prefs::UseInMemory();
  }
}

TEST_F(LevelRun, AdRequestsFollowTheRunInOrder) {
  withAds = true;
  Load();
  Manager().EnableEnemies();
  Manager().QuestPause();
  Manager().QuestResume();
  Manager().QuestComplete();
  engine.RunSeconds(fadeSeconds + 0.2f);
  std::vector<std::string> expected = {
      // level start: the controller hides the medium rectangle, then the instructions show both banners
      "HideBanner MedRec", "ShowBanner Simple TopRight", "ShowBanner MedRec BottomLeft",
      // drive start
      "ShowBanner Simple TopRight", "HideBanner MedRec",
      // pause
      "Interstitial", "ShowBanner Simple TopRight", "ShowBanner MedRec BottomLeft",
      // resume
      "ShowBanner Simple TopRight", "HideBanner MedRec",
      // completion, then the result screen
      "HideBanner Simple", "Interstitial", "ShowBanner Simple TopRight", "ShowBanner MedRec BottomLeft"};
  // The order of what is asked of the ad network is the behaviour; a request repeated at once (resume hides
  // the medium rectangle from the controller and from the screens) asks nothing new.
  std::vector<std::string> requests = AdsManager_new::ins->requests;
  // std::unique drops a request only when it equals the one directly before it, so a banner asked
  // for again after a different request stays in the list.
  requests.erase(std::unique(requests.begin(), requests.end()), requests.end());
  EXPECT_EQ(requests, expected);
}

TEST_F(LevelRun, TestLevelOverridesTheStoredNumberAndSendsNoAnalytics) {
  // Three numbers are in play: level 3 is what gets played, 7 is what is stored, and completion
  // still advances the stored one to 8.
  GlobalData::UnlockedLevels = 7;
  levels[3] = {};
  levels[7] = {};
  testLevel = true;
  testId = 3;
  withAnalytics = true;
  // Opened before Load so that a start event would be caught as well as a completion event.
  LogCapture log;
  Load();
  EXPECT_EQ(Manager().currentQuest->gameObject().Name(), "Level3");
  Manager().QuestComplete();
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 8);
  EXPECT_TRUE(SinkMarks(log).empty());
}

TEST_F(LevelRun, AnalyticsHearsStartCompletionAndFailureWithTheRunCount) {
  withAnalytics = true;
  GlobalData::QuestId_Global = 4;
  LogCapture log;
  Load();
  Manager().QuestComplete();
  // The start reports the count as stored, 4. Completion raises it before reporting, hence 5.
  EXPECT_EQ(SinkMarks(log), (std::vector<std::string>{"LevelStart 4", "LevelUp 5"}));
  Manager().Next();
  engine.RunFrames(2);
  // Failure does not raise the count, so the second run both starts and fails with 5. The same
  // capture is still open, so the first run's two entries stay at the front.
  Manager().QuestFail();
  EXPECT_EQ(SinkMarks(log),
            (std::vector<std::string>{"LevelStart 4", "LevelUp 5", "LevelStart 5", "LevelFailed 5"}));
}

TEST_F(LevelRun, UnknownLevelNumberPlaysLevelZeroAndKeepsTheStoredNumber) {
  // This number has no registered template. The fallback concerns what is played and must not
  // rewrite the player's progress.
  GlobalData::UnlockedLevels = 20;
  LogCapture log;
  Load();
  EXPECT_TRUE(log.Contains("\"Levels/Level20\" is missing"));
  ASSERT_TRUE(Manager().currentQuest);
  EXPECT_EQ(Manager().currentQuest->gameObject().Name(), "Level0");
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 20);
}

TEST_F(LevelRun, UnknownVehicleDrivesVehicleZeroAndKeepsTheSelection) {
  // As with levels, a number without a template is replaced for the drive but kept in the store.
  GlobalData::PlayerID = 9;
  LogCapture log;
  Load();
  EXPECT_TRUE(log.Contains("Vehicle 9 has no template"));
  ASSERT_TRUE(Manager().currentPlayer);
  EXPECT_EQ(Manager().currentPlayer->gameObject().Name(), "TestTaxi");
  EXPECT_EQ(GlobalData::PlayerID.Get(), 9);
}

TEST_F(LevelRun, NoLevelAtAllLeavesARunWithoutLevelThatStillEnds) {
  // With even level zero gone there is nothing to fall back on, so the quest stays null. The
  // manager must still place a vehicle and open the failure screen without touching that null
  // quest.
  levels.clear();
  LogCapture log;
  Load();
  EXPECT_TRUE(log.Contains("No level could be loaded"));
  EXPECT_FALSE(Manager().currentQuest);
  EXPECT_TRUE(Manager().currentPlayer);
  Manager().QuestFail();
  engine.RunSeconds(fadeSeconds + 0.2f);
  EXPECT_TRUE(Active(Ui().questFailPanel));
}

TEST_F(LevelRun, StoredSteeringSensitivityScalesTheVehiclesSteering) {
  // The stored value is an offset on a base of 0.5, so 0 still leaves steering at 0.5 and 1 gives
  // 1.5.
  for (float stored : {0.0f, 0.5f, 1.0f}) {
    GlobalData::sensitivity = stored;
    Load();
    EXPECT_FLOAT_EQ(Manager().currentPlayer->gameObject().Get<CarController>()->SteeringSensitivity(),
                    0.5f + stored);
  }
}

TEST_F(LevelRun, BonusLevelShowsTheBonusInstructions) {
  // The bonus flag swaps the opening panel; the main controls stay hidden as long as instructions
  // are up.
  levels[0] = {.bonus = true, .bonusTotal = 30};
  Load();
  EXPECT_TRUE(Active(Ui().bonusInstructionPanel));
  EXPECT_TRUE(Active(Ui().bonusBg));
  EXPECT_FALSE(Active(Ui().instructionPanel));
  EXPECT_FALSE(Active(Ui().mainControls));
}

}  // namespace
}  // namespace ff::test
