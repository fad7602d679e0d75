/*
 * Pins down the conventions of the rotation, angle, rounding and colour helpers with small values
 * worked out by hand. Rotations are judged by where they carry the axis vectors or by the angles
 * read back, so the tests do not depend on the sign of a quaternion's components.
 */
#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "tests/support/Near.h"

using namespace ff;
using ff::testing::ExpectNear;

namespace {

TEST(Quat, PositiveYawTurnsForwardTowardRight) {
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
  ExpectNear(Quat::Euler(0, -90, 0) * Vec3::Forward(), Vec3::Left());
  // Positive pitch tips the nose down, positive roll tips the right side down.
  ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down());
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up());
}

TEST(Quat, EulerAnglesRoundTripInDegrees) {
  // Angles are read back from 0 up to 360, so -30 returns as 330 and -10 as 350.
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{0, 200, 0}, {0, 200, 0}},     {{0, -30, 0}, {0, 330, 0}},
      {{20, 45, 10}, {20, 45, 10}}, {{-10, 300, 5}, {350, 300, 5}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.in.ToString());
    ExpectNear(Quat::Euler(c.in).EulerAngles(), c.out, 2e-3f);
  }
}

TEST(Quat, LookRotationPointsForwardAlongDirection) {
  Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {-3, 0.5f, 2}};
  for (auto d : dirs) {
    SCOPED_TRACE(d.ToString());
    Quat q = Quat::LookRotation(d);
    ExpectNear(q * Vec3::Forward(), d.Normalized());
    // A direction straight up has no heading, so the check that the right side stays level is left
    // out for it.
    if (d.x != 0 || d.z != 0) {
      EXPECT_NEAR(Vec3::Dot(q * Vec3::Right(), Vec3::Up()), 0.0f, 1e-4f);
    }
  }
}

TEST(Quat, SlerpAndLerpTakeTheShortWayAndClamp) {
  Quat a = Quat::Euler(0, 10, 0), b = Quat::Euler(0, 350, 0);
  // 10 and 350 are 20 degrees apart through 0, so halfway is 0; the long way round would give 180.
  EXPECT_NEAR(Quat::Slerp(a, b, 0.5f).EulerAngles().y, 0.0f, 1e-3f);
  // A result a hair below 0 would read as almost 360, which DeltaAngle folds back to about 0.
  EXPECT_NEAR(Mathf::DeltaAngle(0, Quat::Lerp(a, b, 0.5f).EulerAngles().y), 0.0f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(Quat::Slerp(a, b, 2.0f), b), 0.0f, 0.05f);
  EXPECT_NEAR(Quat::Angle(Quat::Slerp(a, b, -1.0f), a), 0.0f, 0.05f);
}

TEST(Mathf, AngleHelpers) {
  // The delta is b - a wrapped to half a turn: 200 - 10 = 190 becomes -170, while exactly 180
  // stays positive.
  struct Case {
    float a, b, delta;
  } cases[] = {{0, 350, -10}, {350, 0, 10}, {10, 200, -170}, {0, 180, 180}, {-720, 90, 90}};
  for (auto& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " -> " << c.b;
  // Half of the short way, -10, is -5; the result is not wrapped to 355.
  EXPECT_NEAR(Mathf::LerpAngle(0, 350, 0.5f), -5.0f, 1e-4f);
}

TEST(Mathf, RoundingAndFloorAsTheGameUsesThem) {
  // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3; rounding to even would give 2 and
  // -2.
  struct Case {
    float v;
    int round, floor;
  } cases[] = {{0.5f, 1, 0},    {1.5f, 2, 1},    {2.5f, 3, 2},   {-0.5f, -1, -1},
               {-2.5f, -3, -3}, {49.4f, 49, 49}, {38.2f, 38, 38}};
  for (auto& c : cases) {
    EXPECT_EQ(Mathf::RoundHalfAwayToInt(c.v), c.round) << c.v;
    EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
  }
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
  ExpectNear(Vec3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
  ExpectNear(Vec3::MoveTowards({0, 0, 9}, {0, 0, 10}, 4), {0, 0, 10});
  EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, -35.0f, 35.0f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::Clamp(200.0f, -35.0f, 35.0f), 35.0f);
}

TEST(Color, ParsesHexAndRejectsMalformed) {
  auto c = Color::FromHex("#ff8000");
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->r, 1.0f);
  EXPECT_NEAR(c->g, 128 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(c->b, 0.0f);
  for (auto bad : {"#ff80", "#gg0000", "", "#12345678a"}) EXPECT_FALSE(Color::FromHex(bad)) << bad;
}

}  // namespace
