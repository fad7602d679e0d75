/*
 * Checks how the planned steering is bent away from nearby chasers while the throttle is left as
 * planned. A table covers the direction of the pull, and a second test covers its strength and
 * limits. The car sits at the origin facing +z, so positive x is to its right and negative steer
 * turns left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/autopilot/ChaseAvoidance.h"

namespace ff {
namespace {

// A car at the origin heading +z at 60 km/h, planning to drive straight on.
TEST(ChaseAvoidanceTest, PullsAwayFromChasersInTheLaneAheadOnly) {
  struct Case {
    const char* name;
    ChaserState chaser;
    float remaining;
    int pull;  // -1 left, 0 none, 1 right
  };
  // A standing chaser 12 to the side is ignored, yet one 14 to the side counts because its
  // velocity carries it into the lane. In the last row the goal, 15 away, comes before the chaser
  // at 25.
  const Case cases[] = {
      {"ahead on the right", {{2, 0, 25}, {0, 0, 0}}, 200, -1},
      {"ahead on the left", {{-2, 0, 25}, {0, 0, 0}}, 200, 1},
      {"oncoming on the right", {{2.5f, 0, 45}, {0, 0, -20}}, 200, -1},
      {"crossing in from the left", {{-14, 0, 25}, {12, 0, 0}}, 200, 1},
      {"behind", {{0.5f, 0, -10}, {0, 0, 20}}, 200, 0},
      {"beside, well clear", {{12, 0, 20}, {0, 0, 0}}, 200, 0},
      {"far ahead", {{1, 0, 80}, {0, 0, 0}}, 200, 0},
      {"in the way, but the goal is near", {{2, 0, 25}, {0, 0, 0}}, 15, 0},
  };
  ChaseAvoidance avoid;
  CarState car{{0, 0, 0}, {0, 0, 1}, 60};
  DriveCommand planned;
  planned.throttle = 0.8f;
  for (const Case& c : cases) {
    DriveCommand cmd = avoid.Adjust(car, planned, {c.chaser}, c.remaining);
    // Steering within 0.05 of zero counts as no pull.
    int got = cmd.steer < -0.05f ? -1 : cmd.steer > 0.05f ? 1 : 0;
    EXPECT_EQ(got, c.pull) << c.name << " steer " << cmd.steer;
    EXPECT_FLOAT_EQ(cmd.throttle, planned.throttle) << c.name;
  }
}

TEST(ChaseAvoidanceTest, CloserChasersPullHarderWithinTheSteeringRange) {
  ChaseAvoidance avoid;
  CarState car{{0, 0, 0}, {0, 0, 1}, 0};
  DriveCommand planned;
  float near = avoid.Adjust(car, planned, {{{1, 0, 8}, {}}}, 200).steer;
  float far = avoid.Adjust(car, planned, {{{1, 0, 30}, {}}}, 200).steer;
  EXPECT_LT(near, far);
  EXPECT_LT(far, 0);
  planned.steer = -0.9f;
  // Starting from -0.9, four close chasers on the right all push further left, so the result must
  // be held at -1.
  std::vector<ChaserState> many(4, ChaserState{{1, 0, 6}, {}});
  EXPECT_GE(avoid.Adjust(car, planned, many, 200).steer, -1.0f);
}

}  // namespace
}  // namespace ff
