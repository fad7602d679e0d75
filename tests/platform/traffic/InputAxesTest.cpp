/*
 * Checks the process-wide axis store. A read combines the value set for an axis with the feeds
 * registered under the same name, clamps, and returns the contribution of largest magnitude. Since
 * that state outlives a test, the fixture resets it both before and after.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"

namespace ff {
namespace {

class InputAxesTest : public ::testing::Test {
 protected:
  void SetUp() override { InputAxes::Reset(); }
  void TearDown() override { InputAxes::Reset(); }
};

TEST_F(InputAxesTest, SetValuesAreClampedAndUnknownAxesReadZero) {
  struct Case {
    float set, read;
  };
  // NAN has no place in an ordering, so it needs a result of its own, 0, while the infinities end
  // at the limits.
  const Case cases[] = {{0.25f, 0.25f}, {-1, -1}, {3, 1}, {-7, -1}, {NAN, 0}, {INFINITY, 1}, {-INFINITY, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    InputAxes::Set(AxisNames::kHorizontal, c.set);
    EXPECT_EQ(InputAxes::Get(AxisNames::kHorizontal), c.read);
  }
  EXPECT_EQ(InputAxes::Get(AxisNames::kVertical), 0);
  EXPECT_EQ(InputAxes::Get("Nonsense"), 0);
}

TEST_F(InputAxesTest, StrongestSourceWinsAndFeedsCanBeRemoved) {
  float key = 0, pad = 0;
  int keyboard = InputAxes::AddFeed("Vertical", [&] { return key; });
  int gamepad = InputAxes::AddFeed("Vertical", [&] { return pad; });
  InputAxes::AddFeed("Horizontal", [] { return 0.9f; });
  InputAxes::Set(AxisNames::kVertical, 0.3f);
  EXPECT_FLOAT_EQ(InputAxes::Get(AxisNames::kVertical), 0.3f);
  // Strength is magnitude: -0.6 beats the set 0.3 and keeps its sign.
  pad = -0.6f;
  EXPECT_FLOAT_EQ(InputAxes::Get(AxisNames::kVertical), -0.6f);
  key = 5;  // feeds are clamped too
  EXPECT_FLOAT_EQ(InputAxes::Get(AxisNames::kVertical), 1);
  InputAxes::RemoveFeed(keyboard);
  EXPECT_FLOAT_EQ(InputAxes::Get(AxisNames::kVertical), -0.6f);
  InputAxes::RemoveFeed(gamepad);
  InputAxes::RemoveFeed(gamepad);  // twice is harmless
  EXPECT_FLOAT_EQ(InputAxes::Get(AxisNames::kVertical), 0.3f);
  EXPECT_FLOAT_EQ(InputAxes::Get(AxisNames::kHorizontal), 0.9f);
}

TEST_F(InputAxesTest, FeedMayRemoveItselfWhileBeingRead) {
  int id = 0;
  // The lambda captures id by reference because AddFeed returns it only later. The read that
  // removes the feed still delivers its 0.5.
  id = InputAxes::AddFeed("Vertical", [&] {
    InputAxes::RemoveFeed(id);
    return 0.5f;
  });
  EXPECT_FLOAT_EQ(InputAxes::Get(AxisNames::kVertical), 0.5f);
  EXPECT_FLOAT_EQ(InputAxes::Get(AxisNames::kVertical), 0);
}

}  // namespace
}  // namespace ff
