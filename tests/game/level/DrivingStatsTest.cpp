/*
 * Tests how the stored vehicle stats change driving, first as plain arithmetic and then on the
 * road. The StatEffects tests need no scene: they feed numbers in and compare the tuning, reach or
 * velocity that comes out. The DrivingStatsTest cases write stats to the global store, load the
 * taxi scene and measure the car. The stats have to be stored before Load, since the loaded taxi
 * and passenger areas are expected to reflect them already.
 */
#include "game/level/DrivingStats.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/vehicles/VehicleData.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GlobalData.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "tests/game/level/TaxiScene.h"

namespace ff::test {
namespace {

// Sets all four stats at once, so that a run does not inherit one from an earlier run; a Load has
// to follow for the scene to show them.
void SetStats(int health, int damage, int attackSpeed, int range) {
  GlobalData::Health = health;
  GlobalData::Damage = damage;
  GlobalData::AttackSpeed = attackSpeed;
  GlobalData::Range = range;
}

TEST(StatEffects, AShareGrowsFromLowestToHighestAndStopsThere) {
  StatEffects e;
  e.lowest = 40;
  e.highest = 140;
  // The share is linear between the limits and clamped outside them: 90 lies 50 above 40 in a span
  // of 100, which gives 0.5, while 0 and 1000 stop at 0 and 1.
  const std::pair<int, float> cases[] = {{0, 0}, {40, 0}, {90, 0.5f}, {140, 1}, {1000, 1}};
  for (auto [stat, share] : cases) EXPECT_FLOAT_EQ(e.Share(stat), share) << stat;
}

TEST(StatEffects, TheLowestStatsDriveAsTheVehicleDoesAndTheHighestAddEachGain) {
  StatEffects e;
  CarTuning base;
  // The second argument is the damage stat and the third the attack speed. At the lowest value the
  // share is 0, so each gain multiplies by exactly 1 and the fields can be compared without
  // tolerance.
  CarTuning low = e.Apply(base, e.lowest, e.lowest);
  EXPECT_EQ(low.topSpeed, base.topSpeed);
  EXPECT_EQ(low.motorTorque, base.motorTorque);
  EXPECT_EQ(low.maxSteerAngle, base.maxSteerAngle);
  EXPECT_EQ(low.steerSpeed, base.steerSpeed);

  // Damage steers, attack speed drives: each moves only its own fields.
  CarTuning steer = e.Apply(base, e.highest, e.lowest);
  EXPECT_FLOAT_EQ(steer.maxSteerAngle, base.maxSteerAngle * (1 + e.steerGain));
  EXPECT_FLOAT_EQ(steer.highSpeedSteerAngle, base.highSpeedSteerAngle * (1 + e.steerGain));
  EXPECT_FLOAT_EQ(steer.steerSpeed, base.steerSpeed * (1 + e.steerGain));
  EXPECT_EQ(steer.topSpeed, base.topSpeed);
  CarTuning fast = e.Apply(base, e.lowest, e.highest);
  EXPECT_FLOAT_EQ(fast.topSpeed, base.topSpeed * (1 + e.topSpeedGain));
  EXPECT_FLOAT_EQ(fast.motorTorque, base.motorTorque * (1 + e.torqueGain));
  EXPECT_EQ(fast.maxSteerAngle, base.maxSteerAngle);
  // What no stat is about stays as it is.
  EXPECT_EQ(fast.brakeTorque, base.brakeTorque);
  EXPECT_EQ(fast.reverseTopSpeed, base.reverseTopSpeed);

  EXPECT_FLOAT_EQ(e.ReachScale(e.lowest), 1);
  EXPECT_FLOAT_EQ(e.ReachScale(e.highest), 1 + e.reachGain);
}

TEST(StatEffects, ACrashGivesBackSpeedAlongTheSurfaceOnly) {
  const Vec3 wallNormal(-1, 0, 0);  // a wall on the car's right, facing it
  struct Case {
    const char* name;
    Vec3 before, after, normal;
    float share;
    Vec3 expected;
  };
  // Worked through for the first row: the speed along the wall falls from 20 to 10, half of that
  // loss is 5, so 15 comes back, while the 2 m/s into the wall stays lost. With share 5 the gain
  // would be 50, but the result is held at the 20 it arrived with.
  const Case cases[] = {
      {"glancing: half the lost speed along the wall", {2, 0, 20}, {0, 0, 10}, wallNormal, 0.5f, {0, 0, 15}},
      {"head-on: nothing comes back", {0, 0, 20}, {0, 0, 1}, Vec3(0, 0, -1), 1, {0, 0, 1}},
      {"no health: the crash keeps its toll", {2, 0, 20}, {0, 0, 10}, wallNormal, 0, {0, 0, 10}},
      {"the ground is no crash", {0, -3, 20}, {0, 0, 10}, Vec3(0, 1, 0), 1, {0, 0, 10}},
      {"faster than before already: unchanged", {0, 0, 10}, {0, 0, 12}, wallNormal, 1, {0, 0, 12}},
      {"never faster than it arrived", {0, 0, 20}, {0, 0, 10}, wallNormal, 5, {0, 0, 20}},
      {"the upward part stays the physics'", {0, 0, 20}, {0, 2, 10}, wallNormal, 0.5f, {0, 2, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 v = StatEffects::AfterCrash(c.before, c.after, c.normal, c.share);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
  }
}

// The zone and the passenger lie 200 m to either side of the x = 0 line on which the taxi starts,
// so a straight run meets neither of them.
class DrivingStatsTest : public TaxiScene {
 protected:
  void SetUp() override {
    TaxiScene::SetUp();
    plan.zones = {Vec3(200, 0, 200)};
    plan.passengers = {Vec3(-200, 0, -200)};
    plan.start = Vec3(0, 0.3f, -250);
  }
  void TearDown() override {
    InputAxes::Reset();
    TaxiScene::TearDown();
  }
  // Full throttle from the start line for `seconds`; the speed reached, km/h.
  float SpeedAfter(float seconds) {
    InputAxes::Set(AxisNames::kVertical, 1);
    // The condition is false throughout, so this simply runs the scene for the whole time.
    RunUntil([] { return false; }, seconds);
    InputAxes::Reset();
    return Car().Speed();
  }
};

TEST_F(DrivingStatsTest, TheSelectedVehiclesStatsShapeItsTuningAndItsPassengersAreas) {
  const StatEffects& e = VehicleData::DefaultEffects();
  struct Case {
    const char* name;
    int stat;
    float share;
  };
  const Case cases[] = {{"an empty store: the stats' default", 40, 0},
                        {"the upgrade limit", e.highest, 1},
                        {"halfway", (e.lowest + e.highest) / 2, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four stats get the same value, so one share predicts top speed, steering and pick-up
    // area together.
    SetStats(c.stat, c.stat, c.stat, c.stat);
    Load();
    const CarTuning base = VehicleData::Default()[0].tuning;
    EXPECT_NEAR(Car().Tuning().topSpeed, base.topSpeed * (1 + e.topSpeedGain * c.share), 0.2f);
    EXPECT_NEAR(Car().Tuning().maxSteerAngle, base.maxSteerAngle * (1 + e.steerGain * c.share), 0.1f);
    const BoxCollider* area = Passengers()[0]->gameObject().Get<BoxCollider>();
    // The unscaled area is 10 m square and 3 m high; reach widens it along the ground and leaves
    // the height alone.
    EXPECT_NEAR(area->Size().x, 10 * (1 + e.reachGain * c.share), 0.05f);
    EXPECT_NEAR(area->Size().z, 10 * (1 + e.reachGain * c.share), 0.05f);
    EXPECT_FLOAT_EQ(area->Size().y, 3);
  }
}

TEST_F(DrivingStatsTest, AttackSpeedMakesTheTaxiFasterOnTheRoad) {
  SetStats(40, 40, 40, 40);
  Load();
  const float slow = SpeedAfter(6);
  // Attack speed alone differs between the two runs, and the second Load puts the taxi back on the
  // start line.
  SetStats(40, 40, 150, 40);
  Load();
  const float fast = SpeedAfter(6);
  EXPECT_GT(fast, slow + 5) << "slow " << slow << " km/h, fast " << fast << " km/h";
}

TEST_F(DrivingStatsTest, HealthKeepsMoreSpeedAlongAWallItScrapes) {
  auto speedAfterScrape = [&](int health) {
    SetStats(health, 40, 40, 40);
    Load();
    // A wall along z from x = 4, three metres off the taxi's right side; the taxi steers into it at 40 km/h
    // and lets go as it touches.
    GameObject* wall = GameObject::Create("Wall");
    // The wall is 1 m thick and 200 m long, so its near face is at x = 4 and it spans z from -280
    // to -80, beginning behind the start at z = -250.
    wall->transform().SetPosition(Vec3(4.5f, 1, -180));
    wall->Add<BoxCollider>(Vec3(1, 2, 200));
    InputAxes::Set(AxisNames::kVertical, 1);
    RunUntil([&] { return Car().Speed() >= 40; }, 10);
    bool touched = RunUntil(
        [&] {
          // Switching the throttle on and off around 40 km/h gives both runs about the same speed
          // at the wall, whatever their health.
          InputAxes::Set(AxisNames::kVertical, Car().Speed() < 40 ? 1.0f : 0.0f);
          InputAxes::Set(AxisNames::kHorizontal, 1.0f);
          // With the taxi's side about 1 m from its centre, contact comes near x = 3, so 2.9 is
          // the moment just before or at the touch.
          return Car().transform().Position().x > 2.9f;
        },
        10);
    InputAxes::Reset();
    RunUntil([] { return false; }, 0.5f);
    engine.Destroy(wall);
    // -1 marks a run that did not reach the wall, so the assertion below can tell it from a very
    // slow scrape.
    return touched ? Car().Speed() : -1.0f;
  };
  const float weak = speedAfterScrape(40), strong = speedAfterScrape(150);
  ASSERT_GE(weak, 0) << "the taxi never reached the wall";
  EXPECT_GT(strong, weak + 2) << "health 40: " << weak << " km/h, health 150: " << strong << " km/h";
}

}  // namespace
}  // namespace ff::test
