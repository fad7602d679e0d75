/*
 * Checks the figures on the driving screen and the cause named on the failure screen. The fixture
 * loads a level, hangs the counters and the reason line on it and adds a second UI manager as
 * overlay, on which the tests report a level's end. Levels, unlocked progress and coins are set
 * before loading where the test depends on them. After that, tests change the state directly, run
 * a frame and read the labels.
 */
#include "engine/ui/Image.h"
#include "game/level_ui/FailureReason.h"
#include "game/level_ui/Gameplay_Ui_Manager.h"
#include "game/level_ui/HudCounters.h"
#include "tests/game/level/LevelFixture.h"

namespace ff::test {
namespace {

// The level scene of the fixture with the driving screen's counters and the failure screen's reason line.
class HudFeedback : public LevelFixture {
 protected:
  HudCounters* counters = nullptr;
  FailureReason* reason = nullptr;
  Gameplay_Ui_Manager* overlay = nullptr;

  void LoadWithCounters() {
    Load();
    GameObject* hud = GameObject::Create("Hud");
    counters = hud->Add<HudCounters>();
    counters->levelTxt = Text(hud->transform(), "Level");
    counters->deliveredBadge = GameObject::Create("Delivered", &hud->transform());
    counters->deliveredTxt = Text(counters->deliveredBadge->transform(), "Text");
    counters->hitsBadge = GameObject::Create("Hits", &hud->transform());
    counters->hitsTxt = Text(counters->hitsBadge->transform(), "Text");
    counters->hitsFormat = "Hits {hits}/{wreck}";
    // The component sits on the fading panel while its label belongs to the fail panel itself.
    reason = Ui().fadeQuestFailPanel->Add<FailureReason>();
    reason->reasonTxt = Text(Ui().questFailPanel->transform(), "Reason");
    overlay = GameObject::Create("Overlay")->Add<Gameplay_Ui_Manager>();
    engine.RunFrames(2);
  }
  // Looked up at each call, because every load brings a new player.
  PlayerController& Taxi() { return *Manager().currentPlayer->gameObject().Get<PlayerController>(); }
};

TEST_F(HudFeedback, CoinLabelFollowsTheBalanceAfterAFareAndAnyOtherChange) {
  GlobalData::Coins = 500;
  LoadWithCounters();
  EXPECT_EQ(Ui().gameCoinsTxt->Text(), "earned $500");
  overlay->LevelEnded(true, 200);
  engine.RunFrames(1);
  EXPECT_EQ(Ui().gameCoinsTxt->Text(), "earned $700");
  // The balance goes from 700 up by 100 and down by 300 to 500. A label that only added up fares
  // would show 800 here.
  overlay->LevelEnded(false, 100);
  GlobalData::Coins -= 300;  // a purchase elsewhere in the same frame
  engine.RunFrames(1);
  EXPECT_EQ(Ui().gameCoinsTxt->Text(), "earned $500");
}

TEST_F(HudFeedback, LevelNumberCountsFromOne) {
  // The second entry has level index 4, which the player sees as level 5.
  levels = {{0, {}}, {4, {}}};
  GlobalData::UnlockedLevels = 4;
  LoadWithCounters();
  EXPECT_EQ(counters->levelTxt->Text(), "Level 5");
}

TEST_F(HudFeedback, TrophyRunCountsHitsUpToTheWreckAndHidesThePassengerCount) {
  levels = {{0, {1, true}}};
  LoadWithCounters();
  EXPECT_TRUE(counters->hitsBadge->IsActiveSelf());
  EXPECT_FALSE(counters->deliveredBadge->IsActiveSelf());
  EXPECT_EQ(counters->hitsTxt->Text(), "Hits 0/3");
  // The hits are written straight to the taxi, so no police car is needed; a frame later the label
  // has to show them.
  for (int hits : {1, 2, 3}) {
    Taxi().hitCounter = hits;
    engine.RunFrames(1);
    EXPECT_EQ(counters->hitsTxt->Text(), "Hits " + std::to_string(hits) + "/3");
  }
  // Hits beyond the wreck are cut off at it: five are shown as 3/3, never as 5/3.
  Taxi().hitCounter = 5;
  engine.RunFrames(1);
  EXPECT_EQ(counters->hitsTxt->Text(), "Hits 3/3");
}

TEST_F(HudFeedback, NormalLevelWithoutPassengersShowsNeitherCount) {
  LoadWithCounters();
  EXPECT_FALSE(counters->hitsBadge->IsActiveSelf());
  EXPECT_FALSE(counters->deliveredBadge->IsActiveSelf());
}

// How a run fails, and the reason the failure screen names.
enum class Ending { TrophyTimerRunsOut, ThirdPoliceHit, HitsAfterTheTimerRanOut };

TEST_F(HudFeedback, FailureScreenNamesTheCause) {
  // The third case ends by the timer and gets its hits only afterwards, so the cause has to be the
  // one that ended the run and not whatever the hit count says later.
  const std::pair<Ending, FailureReason::Cause> cases[] = {
      {Ending::TrophyTimerRunsOut, FailureReason::Cause::TimeUp},
      {Ending::ThirdPoliceHit, FailureReason::Cause::Wrecked},
      {Ending::HitsAfterTheTimerRanOut, FailureReason::Cause::TimeUp},
  };
  for (auto [ending, cause] : cases) {
    SCOPED_TRACE(static_cast<int>(ending));
    levels = {{0, {1, true}}};
    LoadWithCounters();
    reason->timeUpText = "time";
    reason->wreckedText = "wreck";
    if (ending == Ending::ThirdPoliceHit) {
      // What the police car does at the third hit.
      Taxi().hitCounter = 3;
      Taxi().TrophyLevelDeactive();
      Manager().QuestFail();
    } else {
      ASSERT_TRUE(RunUntil([&] { return Manager().RunEnded(); }, 62));
      if (ending == Ending::HitsAfterTheTimerRanOut) {
        // The run is already over for five frames when the hits reach three, while the fail panel
        // may not be up yet.
        engine.RunFrames(5);
        Taxi().hitCounter = 3;
      }
    }
    // The fail panel comes some time after the run's end, so the reason is read only once it is
    // showing.
    ASSERT_TRUE(RunUntil([&] { return Active(Ui().questFailPanel); }, 3));
    EXPECT_EQ(reason->Reason(), cause);
    EXPECT_EQ(reason->reasonTxt->Text(), cause == FailureReason::Cause::Wrecked ? "wreck" : "time");
  }
}

}  // namespace
}  // namespace ff::test
