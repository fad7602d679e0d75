/*
 * Checks the daily reward rules and the panel that displays them, both driven by a frozen clock
 * and an in-memory preference store. A claim goes through one shared calendar, which compares the
 * stored day of the last claim with the current local day, saves the result and tells its
 * handlers. The tests compare the day returned with the days the handlers heard. The panel tests
 * add a scene on top and run single frames, so that tiles, button and countdown can follow the
 * calendar as the clock moves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/os/Clock.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "platform/daily_rewards/DailyRewardCalendar.h"
#include "platform/daily_rewards/DailyRewardsPanel.h"

using namespace ff;

namespace {

// Puts local midnight at 22:00 UTC, so a calendar that used the UTC date would fail the midnight
// cases.
constexpr int kLocalOffsetMinutes = 120;

// Seven days of coins over an empty store, the clock frozen at 10:00 local time (08:00 UTC) of 2026-12-24,
// local time two hours ahead of UTC. Every claim is recorded.
class CalendarTest : public ::testing::Test {
 protected:
  // Filled by the claim handler alone, which makes it an independent record of the days announced.
  std::vector<int> claims;
  int handlerId = 0;

  void SetUp() override {
    Prefs::UseInMemory();
    StartClock();
    std::vector<DailyReward> days;
    // Day d is worth d * 100 coins, so day 1 gives 100 and day 7 gives 700, and a lookup that is
    // off by one shows in the amount.
    for (int d = 1; d <= 7; ++d) days.push_back({d * 100, "Coins", nullptr});
    Calendar().SetRewards(days);
    handlerId = Calendar().AddClaimHandler([this](int day) { claims.push_back(day); });
  }
  void TearDown() override {
    // The handler captures this fixture, while the calendar lives on after the test, so it has to
    // be removed before the fixture is destroyed.
    Calendar().RemoveClaimHandler(handlerId);
    Calendar().SetRewards({});
    Clock::Reset();
    Prefs::Use(nullptr);
  }
  static DailyRewardCalendar& Calendar() { return DailyRewardCalendar::Instance(); }
  // Reset drops earlier advances before the clock is frozen again. Tests also call this midway to
  // bring a clock that ran ahead back to the starting moment.
  static void StartClock() {
    Clock::Reset();
    Clock::Freeze(*Clock::ParseUtc("2026-12-24T08:00:00Z"));
    Clock::SetLocalOffset(kLocalOffsetMinutes);
  }
  // Claims now: the day claimed, or 0 when no claim was allowed.
  static int ClaimNow() {
    int day = 0;
    return Calendar().Claim(&day) ? day : 0;
  }
};

TEST_F(CalendarTest, LooksUpRewardsByOneBasedDay) {
  ASSERT_EQ(Calendar().DayCount(), 7);
  ASSERT_NE(Calendar().GetReward(1), nullptr);
  EXPECT_EQ(Calendar().GetReward(1)->amount, 100);
  EXPECT_EQ(Calendar().GetReward(7)->amount, 700);
  EXPECT_EQ(Calendar().GetReward(0), nullptr);
  EXPECT_EQ(Calendar().GetReward(8), nullptr);
}

// Each step moves the clock by some hours, then claims; the result is the day claimed or 0 for none.
TEST_F(CalendarTest, ClaimsFollowTheLocalCalendar) {
  struct Step {
    double hours;
    int claimed;
  };
  // From 10:00 local, 13.9 hours lead to 23:54 and another 0.2 to 00:06 on the 25th, while UTC
  // still reads the 24th. In the case turned back, the clock ends on 13 December, and 24 hours
  // later day 2 opens; the last claim must therefore have moved back with the clock, or the 14th
  // would still lie before it. 87660 hours are ten years of 365.25 days.
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"first claim is day 1, once a day", {{0, 1}, {0, 0}, {13.9, 0}}},
      {"the next local day claims the next day", {{0, 1}, {24, 2}, {24, 3}}},
      {"local midnight counts, not UTC midnight", {{0, 1}, {13.9, 0}, {0.2, 2}}},
      {"a missed day restarts at day 1", {{0, 1}, {24, 2}, {48, 1}, {24, 2}}},
      {"a clock turned back never claims the same day twice, and the day it reads counts as claimed",
       {{0, 1}, {-30, 0}, {-240, 0}, {24, 2}}},
      {"a claim with the clock ten years ahead counts as today once the clock is right",
       {{87660, 1}, {-87660, 0}, {13.9, 0}, {0.2, 2}}},
      {"after the seventh day the run starts over",
       {{0, 1}, {24, 2}, {24, 3}, {24, 4}, {24, 5}, {24, 6}, {24, 7}, {24, 1}}},
  };
  for (const Case& c : cases) {
    // Store, clock and recorded claims all start over, otherwise the last claim of one case would
    // decide the first of the next.
    Prefs::UseInMemory();
    StartClock();
    claims.clear();
    std::vector<int> expected, got;
    for (const Step& s : c.steps) {
      Clock::AdvanceHours(s.hours);
      got.push_back(ClaimNow());
      expected.push_back(s.claimed);
    }
    EXPECT_EQ(got, expected) << c.name;
    // Refused claims, the zeros, are left out because handlers must not be called for them.
    std::vector<int> heard;
    for (int d : expected)
      if (d) heard.push_back(d);
    EXPECT_EQ(claims, heard) << c.name;
  }
}

TEST_F(CalendarTest, StatusTellsWhatIsClaimedAndWhenTheNextClaimOpens) {
  auto s = Calendar().StatusNow();
  EXPECT_EQ(s.claimed, 0);
  EXPECT_EQ(s.claimable, 1);
  ClaimNow();
  s = Calendar().StatusNow();
  EXPECT_EQ(s.claimed, 1);
  EXPECT_EQ(s.claimable, 0);
  // While today is claimed, claimable is 0 and nextDay names the day that opens at nextClaimAt.
  EXPECT_EQ(s.nextDay, 2);
  // Local midnight of the 25th is 22:00 UTC on the 24th.
  EXPECT_EQ(Clock::FormatUtc(s.nextClaimAt), "2026-12-24T22:00:00Z");
}

TEST_F(CalendarTest, KeepsItsStateInItsOwnKeys) {
  ClaimNow();
  Clock::AdvanceHours(24);
  ClaimNow();
  EXPECT_EQ(Prefs::Current().GetInt(DailyRewardCalendar::kLastClaimedKey), 2);
  EXPECT_EQ(Prefs::Current().GetInt(DailyRewardCalendar::kLastClaimDayKey),
            Clock::LocalDayNumber(Clock::UtcNow()));
  // Two entries in total: claiming must not leave anything else in the shared store.
  EXPECT_EQ(Prefs::Current().Count(), 2u);
}

// However the last claim came to lie after today, today counts as claimed: the countdown runs to the next
// local midnight and the next day claims the next day of the run.
TEST_F(CalendarTest, ALastClaimLaterThanTodayCountsAsToday) {
  // setUp leaves a last claim in the future, and nextDay is the day that must follow it: 2 after a
  // claim of day 1, 4 after a stored day 3.
  struct Case {
    const char* name;
    std::function<void()> setUp;
    int nextDay;
  } cases[] = {
      {"claimed with the clock ten years ahead",
       [] {
         Clock::AdvanceHours(87660);
         ClaimNow();
         StartClock();
       },
       2},
      {"a stored last claim on day 2147483647",
       [] {
         // This is the largest int, so code that added one to the stored day in int arithmetic
         // would overflow.
         Prefs::Current().SetInt(DailyRewardCalendar::kLastClaimDayKey, std::numeric_limits<int>::max());
         Prefs::Current().SetInt(DailyRewardCalendar::kLastClaimedKey, 3);
       },
       4},
      {"claimed after three clock advances of a hundred years",
       [] {
         // 876600 hours are a hundred years of 365.25 days, so the claim is made about three
         // centuries ahead.
         for (int i = 0; i < 3; ++i) Clock::AdvanceHours(876600);
         ClaimNow();
         StartClock();
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::UseInMemory();
    StartClock();
    c.setUp();
    // Drops the claim that setUp itself may have made, leaving just those made below.
    claims.clear();
    const auto s = Calendar().StatusNow();
    EXPECT_EQ(s.claimable, 0);
    EXPECT_EQ(s.nextDay, c.nextDay);
    EXPECT_EQ(Clock::FormatUtc(s.nextClaimAt), "2026-12-24T22:00:00Z");
    EXPECT_EQ(ClaimNow(), 0);
    // Leads to 10:00 on the 25th, past the midnight announced above, so exactly one more claim
    // opens.
    Clock::AdvanceHours(24);
    EXPECT_EQ(ClaimNow(), c.nextDay);
    EXPECT_EQ(ClaimNow(), 0);
    EXPECT_EQ(claims, std::vector<int>{c.nextDay});
  }
}

TEST_F(CalendarTest, AStoredDayBeyondTheListStartsAFreshRun) {
  // The last claim is stored as yesterday, so the run isn't broken by a gap; only day 40 of a
  // seven day list can be the reason for starting at 1.
  Prefs::Current().SetInt(DailyRewardCalendar::kLastClaimDayKey,
                          static_cast<int>(Clock::LocalDayNumber(Clock::UtcNow())) - 1);
  Prefs::Current().SetInt(DailyRewardCalendar::kLastClaimedKey, 40);
  EXPECT_EQ(ClaimNow(), 1);
}

TEST_F(CalendarTest, AHandlerRemovedDuringTheEventIsNotCalled) {
  int second = 0, secondId = 0;
  // secondId is captured by reference because it is assigned on the next line; by the time a claim
  // calls this handler it holds the real id.
  const int firstId = Calendar().AddClaimHandler([&](int) { Calendar().RemoveClaimHandler(secondId); });
  secondId = Calendar().AddClaimHandler([&](int) { ++second; });
  EXPECT_EQ(ClaimNow(), 1);
  EXPECT_EQ(second, 0);
  // False because the first handler already removed it during the claim.
  EXPECT_FALSE(Calendar().RemoveClaimHandler(secondId));
  // This handler refers to locals of the test and must be gone before they are.
  Calendar().RemoveClaimHandler(firstId);
}

TEST_F(CalendarTest, WithNoDaysNothingIsClaimable) {
  Calendar().SetRewards({});
  EXPECT_EQ(Calendar().StatusNow().claimable, 0);
  EXPECT_EQ(ClaimNow(), 0);
  EXPECT_TRUE(claims.empty());
}

// The panel with seven tiles, its claim control and countdown.
class PanelTest : public CalendarTest {
 protected:
  Engine engine;
  DailyRewardsPanel* panel = nullptr;

  // The base runs first so that rewards, store and clock are ready before the scene is built.
  void SetUp() override {
    CalendarTest::SetUp();
    engine.RegisterScene(1, "Menu", [this](Engine&) {
      GameObject* root = GameObject::Create("DailyRewards");
      // The root stays inactive while tiles, labels and button are wired up; Open activates it
      // once they are all in place.
      root->SetActive(false);
      panel = root->Add<DailyRewardsPanel>();
      auto label = [](Transform& parent, const std::string& name) {
        GameObject* o = GameObject::Create(name, &parent);
        o->Add<UIRect>();
        return o->Add<Label>();
      };
      for (int d = 0; d < 7; ++d) {
        GameObject* tile = GameObject::Create("Day" + std::to_string(d + 1), &root->transform());
        DailyRewardsPanel::DayTile t;
        t.tile = tile;
        t.dayTxt = label(tile->transform(), "Day");
        t.amountTxt = label(tile->transform(), "Amount");
        t.claimedMark = GameObject::Create("Claimed", &tile->transform());
        t.claimableGlow = GameObject::Create("Glow", &tile->transform());
        // The position in the list decides the day: days[0] is day 1, which is why Claimed and
        // Glows subtract one.
        panel->days.push_back(t);
      }
      GameObject* claim = GameObject::Create("Claim", &root->transform());
      claim->Add<UIRect>();
      panel->claimButton = claim->Add<Button>();
      panel->claimTxt = label(claim->transform(), "Text");
      panel->countdownTxt = label(root->transform(), "Countdown");
    });
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  }
  void Open() {
    // A frame has to run after activation before the tests read the texts and marks.
    panel->gameObject().SetActive(true);
    engine.RunFrames(1);
  }
  // Reads the mark's own flag, which doesn't depend on whether its parents are active.
  bool Claimed(int day) const { return panel->days[day - 1].claimedMark->IsActiveSelf(); }
  bool Glows(int day) const { return panel->days[day - 1].claimableGlow->IsActiveSelf(); }
};

TEST_F(PanelTest, ShowsTheDaysTheClaimableOneAndACountdownAfterTheClaim) {
  Open();
  EXPECT_EQ(panel->days[0].dayTxt->Text(), "Day 1");
  EXPECT_EQ(panel->days[6].amountTxt->Text(), "700\nCoins");
  EXPECT_TRUE(Glows(1));
  EXPECT_FALSE(Claimed(1));
  EXPECT_TRUE(panel->claimButton->interactable);
  EXPECT_EQ(panel->claimTxt->Text(), "Claim day 1");
  EXPECT_EQ(panel->countdownTxt->Text(), "Your reward is ready");

  // Binding Claim to the button sends the claim through Click, as a press would.
  panel->claimButton->boundActions.push_back([this] { panel->Claim(); });
  panel->claimButton->Click();
  EXPECT_EQ(claims, std::vector<int>{1});
  EXPECT_TRUE(Claimed(1));
  EXPECT_FALSE(Glows(1));
  EXPECT_FALSE(Glows(2));
  EXPECT_FALSE(panel->claimButton->interactable);
  // From 10:00 to local midnight are 14 hours.
  EXPECT_EQ(panel->countdownTxt->Text(), "Next reward in 14:00:00");

  // The countdown runs while the panel is open, and the next day opens at local midnight.
  Clock::AdvanceHours(13.5);
  engine.RunFrames(1);
  // 13.5 hours later it is 23:30, half an hour before midnight.
  EXPECT_EQ(panel->countdownTxt->Text(), "Next reward in 00:30:00");
  Clock::AdvanceHours(0.5);
  engine.RunFrames(1);
  // The clock now stands exactly at midnight, so the new day must include its first moment. No
  // call refreshes the panel; running a frame is enough.
  EXPECT_TRUE(Glows(2));
  EXPECT_TRUE(Claimed(1));
  EXPECT_TRUE(panel->claimButton->interactable);
}

TEST_F(PanelTest, AMissedDayClearsTheMarksOfTheRun) {
  ClaimNow();
  Clock::AdvanceHours(24);
  ClaimNow();
  // The claims fell on the 24th and 25th and it is now the 27th, so the 26th was missed and the
  // run is broken.
  Clock::AdvanceHours(48);
  Open();
  EXPECT_FALSE(Claimed(1));
  EXPECT_FALSE(Claimed(2));
  EXPECT_TRUE(Glows(1));
}

TEST(CountdownFormat, WritesHoursMinutesSeconds) {
  // Negative times count as zero, and hours don't wrap into days: 90000 seconds are 25 hours. 3661
  // is one hour, one minute and one second, so each field is padded to two digits.
  struct Case {
    long long seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"}, {-5, "00:00:00"}, {3661, "01:01:01"}, {86399, "23:59:59"}, {90000, "25:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(DailyRewardsPanel::FormatCountdown(c.seconds), c.text);
}

}  // namespace
