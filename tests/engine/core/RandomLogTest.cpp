/*
 * Checks that random draws repeat for a seed and keep to their bounds, and that log lines reach
 * both a scoped capture and the buffer of recent lines. Both facilities are static, so the random
 * tests seed first and the log test turns stderr output back on at its end.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace ff;

TEST(Random, SameSeedSameDraws) {
  Random::Seed(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
  Random::Seed(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), a[i]);
}

TEST(Random, IntegerRangesExcludeTheUpperBound) {
  Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(900, 1200);
    ASSERT_GE(v, 900);
    ASSERT_LT(v, 1200);
    seen.insert(Random::Range(0, 3));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(Random::Range(5, 5), 5);  // empty range returns its lower bound
}

TEST(Random, FloatRangesStayWithinBothBounds) {
  Random::Seed(9);
  float lo = 10, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    float v = Random::Range(3.8f, 6.5f);
    ASSERT_GE(v, 3.8f);
    ASSERT_LE(v, 6.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The band below 3.81 is 0.01 of a range 2.7 wide, so an even spread puts about 18 of 5000 draws
  // in it.
  EXPECT_LT(lo, 3.81f);
  EXPECT_GT(hi, 6.49f);
}

TEST(Log, CaptureSeesLinesWhileItLives) {
  Log::SetStderr(false);
  Log::Info("before");
  {
    LogCapture cap;
    Log::Info("Level Id: 3");
    Log::Warning("careful");
    EXPECT_EQ(cap.Count("Level Id: 3"), 1);
    EXPECT_TRUE(cap.Contains("careful"));
    EXPECT_FALSE(cap.Contains("before"));
  }
  auto recent = Log::TakeRecent();
  ASSERT_GE(recent.size(), 2u);
  // Counted from the end, since older lines such as "before" may come first.
  EXPECT_EQ(recent[recent.size() - 2], "Level Id: 3");
  EXPECT_TRUE(Log::TakeRecent().empty());
  Log::SetStderr(true);
}
