/*
 * Checks that Clock's readings come from a replaceable time source plus a movable offset, with a
 * separate minute offset turning UTC into local civil time. The tests freeze or swap the source,
 * move the offset, then compare readings through the parser and formatter, so expected values are
 * plain UTC strings. Clock's state is static and shared by the tests, so the fixture resets it
 * after each one.
 */
#include "engine/os/Clock.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace ff;
using namespace std::chrono;

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { Clock::Reset(); }
  // Dereferences the parse result unchecked, so the text must be a valid UTC stamp.
  static Clock::TimePoint At(std::string_view utc) { return *Clock::ParseUtc(utc); }
};

TEST_F(ClockTest, FollowsTheSystemClockUntilReplaced) {
  auto before = system_clock::now();
  auto now = Clock::UtcNow();
  EXPECT_GE(now, before);
  EXPECT_LT(now - before, seconds(5));

  // A replacing source is read on every call, and nothing of the system clock remains.
  Clock::TimePoint reading = At("2031-03-01T08:00:00Z");
  // The source holds a reference to a local, so it has to be replaced before this test returns;
  // the null source below does that.
  Clock::SetSource([&reading] { return reading; });
  EXPECT_EQ(Clock::UtcNow(), At("2031-03-01T08:00:00Z"));
  reading += hours(30);
  EXPECT_EQ(Clock::UtcNow(), At("2031-03-02T14:00:00Z"));
  EXPECT_EQ(Clock::LocalDayNumber(Clock::UtcNow()), Clock::LocalDayNumber(reading));

  // Without a source the system clock is read again.
  Clock::SetSource(nullptr);
  EXPECT_LT(abs(Clock::UtcNow() - system_clock::now()), seconds(5));
}

TEST_F(ClockTest, FrozenSourceAndAdvanceMoveEveryReading) {
  Clock::Freeze(At("2026-12-24T15:20:00Z"));
  EXPECT_EQ(Clock::FormatUtc(Clock::UtcNow()), "2026-12-24T15:20:00Z");
  Clock::AdvanceHours(10);
  EXPECT_EQ(Clock::FormatUtc(Clock::UtcNow()), "2026-12-25T01:20:00Z");
  Clock::AdvanceHours(-0.5);
  EXPECT_EQ(Clock::FormatUtc(Clock::UtcNow()), "2026-12-25T00:50:00Z");
  // A new source keeps the offset the game's time was moved by.
  Clock::Freeze(At("2027-01-01T00:00:00Z"));
  // The net offset is 10 - 0.5 = 9.5 hours, hence 09:30 on a source frozen at midnight.
  EXPECT_EQ(Clock::FormatUtc(Clock::UtcNow()), "2027-01-01T09:30:00Z");
  Clock::Reset();
  EXPECT_LT(abs(Clock::UtcNow() - system_clock::now()), seconds(5));
}

TEST_F(ClockTest, LocalTimeUsesTheOffsetAcrossDayAndYearEnds) {
  struct Case {
    const char* utc;
    int offsetMinutes;
    CivilTime local;
  } cases[] = {
      {"2026-12-31T23:30:00Z", 60, {2027, 1, 1, 0, 30, 0}},
      {"2027-01-01T00:30:00Z", -60, {2026, 12, 31, 23, 30, 0}},
      {"2028-02-28T22:00:00Z", 5 * 60 + 30, {2028, 2, 29, 3, 30, 0}},
      {"2026-06-15T12:00:00Z", 0, {2026, 6, 15, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utc);
    Clock::SetLocalOffset(c.offsetMinutes);
    // The same instant goes in once as an argument and once through the frozen source; both paths
    // must apply the minute offset alike.
    EXPECT_EQ(Clock::ToLocal(At(c.utc)), c.local);
    Clock::Freeze(At(c.utc));
    EXPECT_EQ(Clock::LocalNow(), c.local);
  }
}

TEST_F(ClockTest, LocalDayNumberChangesAtLocalMidnight) {
  Clock::SetLocalOffset(120);
  // At +120 minutes this is 23:59:59 local, so one second later the day number goes up.
  long long day = Clock::LocalDayNumber(At("2026-12-24T21:59:59Z"));
  EXPECT_EQ(Clock::LocalDayNumber(At("2026-12-24T22:00:00Z")), day + 1);
  EXPECT_EQ(Clock::LocalDayNumber(At("2026-12-23T22:00:00Z")), day);
  // Local time here is 02:00 on 1 January 1970, which is day 0 of the count.
  EXPECT_EQ(Clock::LocalDayNumber(At("1970-01-01T00:00:00Z")), 0);
}

TEST_F(ClockTest, ParseUtcReadsItsOwnFormatAndRejectsOthers) {
  auto t = At("2026-12-24T15:20:07Z");
  EXPECT_EQ(Clock::FormatUtc(t), "2026-12-24T15:20:07Z");
  // A fraction of a second is accepted but dropped.
  EXPECT_EQ(Clock::ParseUtc("2026-12-24T15:20:07.250Z"), t);
  for (const char* bad :
       {"", "2026-12-24 15:20:07Z", "2026-12-24T15:20:07", "2026-02-30T00:00:00Z", "2026-12-24T24:00:00Z",
        "2026-12-24T15:20:07.Z", "2026-1a-24T15:20:07Z", "2026-12-24T15:20:07+01:00"})
    EXPECT_FALSE(Clock::ParseUtc(bad)) << bad;
}

TEST_F(ClockTest, ReadsAndMovesFromSeveralThreads) {
  Clock::Freeze(At("2026-01-01T00:00:00Z"));
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([] {
      for (int k = 0; k < 1000; ++k) {
        Clock::Advance(seconds(1));
        (void)Clock::LocalNow();
      }
    });
  for (auto& th : threads) th.join();
  // Four threads times 1000 seconds is 4000 s, or 1:06:40; a single lost update would leave the
  // clock short.
  EXPECT_EQ(Clock::UtcNow(), At("2026-01-01T01:06:40Z"));
}

// Moves far beyond any real date (`clock advance 876600` is a hundred years) stop at the offset's limit of
// 200 years either way, and a reading past what a time point holds stays at its end, instead of wrapping.
TEST_F(ClockTest, LargeAdvancesStopAtTheLimitInsteadOfOverflowing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* source;
    std::vector<double> hours;
    const char* reads;
  } cases[] = {
      {"2026-12-24T15:20:00Z", {876600, 876600, 876600}, "2226-12-26T15:20:00Z"},
      {"2026-12-24T15:20:00Z", {-876600, -876600, -876600}, "1826-12-23T15:20:00Z"},
      {"2026-12-24T15:20:00Z", {876600, 876600, 876600, -876600}, "2126-12-25T15:20:00Z"},
      {"2026-12-24T15:20:00Z", {1e300}, "2226-12-26T15:20:00Z"},
      {"2026-12-24T15:20:00Z", {-inf}, "1826-12-23T15:20:00Z"},
      {"2026-12-24T15:20:00Z", {nan, 10}, "2026-12-25T01:20:00Z"},
      {"2250-01-01T00:00:00Z", {876600}, "2262-04-11T23:47:16Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + ::testing::PrintToString(c.hours));
    // Freezing keeps the offset, so without this each case would start from the previous one's
    // moves.
    Clock::Reset();
    Clock::Freeze(At(c.source));
    for (double h : c.hours) Clock::AdvanceHours(h);
    EXPECT_EQ(Clock::FormatUtc(Clock::UtcNow()), c.reads);
  }
  Clock::Reset();
  Clock::Advance(system_clock::duration::max());
  // The offset is already at its limit here, so adding the largest duration before clamping would
  // overflow.
  Clock::Advance(system_clock::duration::max());
  EXPECT_GT(Clock::UtcNow() - system_clock::now(), Clock::kMaxOffset - seconds(5));
}

}  // namespace
