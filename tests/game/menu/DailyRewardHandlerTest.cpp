#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/os/Clock.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"
#include "game/menu/DailyRewardHandler.h"
#include "platform/daily_rewards/DailyRewardCalendar.h"
#include "tests/game/menu/GarageFixture.h"

using namespace ff;
using namespace ff::test;

namespace {

// The garage scene plus a handler on an object of its own, over a calendar whose days are given per test.
class DailyRewardScene : public GarageScene {
 protected:
  DailyRewardHandler* handler = nullptr;
  // Read while the scene is built, so a test must set it before Load.
  bool handlerActive = true;

  void SetUp() override {
    GarageScene::SetUp();
    extra = [this] {
      GameObject* h = GameObject::Create("DailyRewardHandler");
      handler = h->Add<DailyRewardHandler>();
      h->SetActive(handlerActive);
    };
  }
  void TearDown() override {
    Clock::Reset();
    Calendar().SetRewards({});
    GarageScene::TearDown();
  }

  static DailyRewardCalendar& Calendar() { return DailyRewardCalendar::Instance(); }
  // The first amount is day 1. An amount of 0 marks a vehicle day.
  static void Days(std::vector<int> amounts) {
    std::vector<DailyReward> days;
    for (int a : amounts) days.push_back({a, "Coins", nullptr});
    Calendar().SetRewards(std::move(days));
  }
};

TEST_F(DailyRewardScene, PaysCoinsOrGivesTheVehicleOfTheDay) {
  // The amount decides between coins and a vehicle, and the day decides which vehicle: a zero on
  // day 4 gives entry 2, while a zero on day 2 or 7 gives entry 4. Day 4 with 200 pays coins and
  // unlocks nothing.
  struct Case {
    int day;
    std::vector<int> amounts;
    int coins;
    int unlockedEntry;  // -1: none
  } cases[] = {
      {1, {150, 0, 0, 0, 0, 0, 0}, 150, -1},           {4, {100, 100, 100, 0, 100, 100, 0}, 0, 2},
      {7, {100, 100, 100, 0, 100, 100, 0}, 0, 4},      {2, {100, 0, 100, 0, 100, 100, 0}, 0, 4},
      {4, {100, 100, 100, 200, 100, 100, 0}, 200, -1},
  };
  for (const Case& c : cases) {
    // A new store per case keeps a vehicle won in one case from counting in the next.
    Prefs::UseInMemory();
    Days(c.amounts);
    GlobalData::Coins = 10;
    Load();
    LogCapture log;
    handler->OnClaimPrizeDailyRewards(c.day);
    EXPECT_EQ(GlobalData::Coins.Get(), 10 + c.coins) << c.day;
    EXPECT_EQ(Text(coinsLabel), std::to_string(10 + c.coins)) << c.day;
    // Vehicle 0 is left out because it is owned from the first load.
    for (int i = 1; i < 6; ++i)
      EXPECT_EQ(Prefs::Current().GetInt("Car" + std::to_string(i)), i == c.unlockedEntry ? 1 : 0)
          << "day " << c.day << " vehicle " << i;
    EXPECT_EQ(log.Count("Reward day:" + std::to_string(c.day)), 1) << c.day;
  }
}

// A vehicle day gives its vehicle whichever one is on show; Drive is then offered only if the vehicle on show
// is owned, and never selects one that is not.
TEST_F(DailyRewardScene, AVehicleDayLeavesDriveToTheVehicleOnShow) {
  struct Case {
    int shown;
    bool drive;
  } cases[] = {{1, false}, {2, true}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Prefs::UseInMemory();
    Clock::Freeze(*Clock::ParseUtc("2026-12-24T08:00:00Z"));
    Days({100, 100, 100, 0, 100, 100, 0});
    Prefs::Current().SetInt(DailyRewardCalendar::kLastClaimDayKey,
                            static_cast<int>(Clock::LocalDayNumber(Clock::UtcNow())) - 1);
    Prefs::Current().SetInt(DailyRewardCalendar::kLastClaimedKey, 3);
    Load();
    garage->ShowPlayer(c.shown);
    ASSERT_TRUE(Calendar().Claim());
    EXPECT_EQ(Prefs::Current().GetInt("Car2"), 1);
    EXPECT_FALSE(On(entries[2]->Locker()));
    EXPECT_EQ(On(playButton), c.drive);
    EXPECT_EQ(On(buyButtons), !c.drive);
    EXPECT_EQ(garage->SelectPlayer(), c.drive);
    EXPECT_EQ(GlobalData::PlayerID.Get(), c.drive ? c.shown : 0);
  }
}

TEST_F(DailyRewardScene, AVehicleDayWithoutAGarageGivesNothing) {
  withGarage = false;
  Days({100, 100, 100, 0, 100, 100, 0});
  Load();
  handler->OnClaimPrizeDailyRewards(4);
  EXPECT_EQ(Prefs::Current().GetInt("Car2"), 0);
  // The lost vehicle is not made up for in coins.
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
}

// The menu's garage panel is closed until the player opens it, so its parts are not created yet; the day's
// vehicle is stored as owned all the same and shows as owned once the garage opens.
TEST_F(DailyRewardScene, AVehicleDayBeforeTheGarageWasOpenedStillGivesTheVehicle) {
  garageClosed = true;
  Days({100, 100, 100, 0, 100, 100, 0});
  Load();
  ASSERT_FALSE(PlayerSelection::ins);
  handler->OnClaimPrizeDailyRewards(4);
  EXPECT_EQ(Prefs::Current().GetInt("Car2"), 1);
  EXPECT_EQ(Prefs::Current().GetInt("Car4"), 0);
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
  garage->gameObject().SetActive(true);
  engine.RunFrames(1);
  EXPECT_FALSE(On(entries[2]->Locker()));
  EXPECT_TRUE(On(entries[4]->Locker()));
}

TEST_F(DailyRewardScene, HearsTheCalendarOnlyWhileEnabled) {
  // A frozen clock lets the test move from one claimable day to the next by whole 24-hour steps.
  Clock::Freeze(*Clock::ParseUtc("2026-12-24T12:00:00Z"));
  Clock::SetLocalOffset(0);
  Days({150, 150, 150, 0, 150, 150, 0});
  handlerActive = false;
  Load();
  EXPECT_FALSE(handler->IsListening());
  // The claim itself succeeds, but the inactive handler does not hear it and its 150 is not paid.
  ASSERT_TRUE(Calendar().Claim());
  EXPECT_EQ(GlobalData::Coins.Get(), 0);

  handler->gameObject().SetActive(true);
  Clock::AdvanceHours(24);
  ASSERT_TRUE(Calendar().Claim());
  EXPECT_EQ(GlobalData::Coins.Get(), 150);

  engine.Destroy(&handler->gameObject());
  // One frame lets the destruction take effect before the next claim, which must leave the balance
  // at 150.
  engine.RunFrames(1);
  Clock::AdvanceHours(24);
  ASSERT_TRUE(Calendar().Claim());
  EXPECT_EQ(GlobalData::Coins.Get(), 150);
  // The clock is shared too, so it is reset for later tests.
  Clock::Reset();
}

}  // namespace
