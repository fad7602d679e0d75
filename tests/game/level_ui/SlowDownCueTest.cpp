/*
 * Checks that the slow-down cue appears early enough to stop by a waiting passenger and stays away
 * when it is not needed. The fixture gives the cue a route guide to work from, and Cruise moves
 * the taxi by setting its velocity, so the approach speed is exact. Braking, in contrast, goes
 * through the input axis and the real car, which makes the stopping distance a true one.
 */
#include <algorithm>

#include "game/level_ui/RouteGuide.h"
#include "game/level_ui/SlowDownCue.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "tests/game/level/TaxiScene.h"

namespace ff::test {
namespace {

// A passenger waiting 150 m up a straight stretch from the start, with the slow-down cue of the driving
// screen as the game sets it up.
class SlowDown : public TaxiScene {
 protected:
  SlowDownCue* cue = nullptr;
  const Vec3 waiting{4, 0, 150};

  void SetUp() override {
    TaxiScene::SetUp();
    plan.passengers = {waiting};
    plan.zones = {{0, 0, 300}};
  }
  void LoadWithCue() {
    Load();
    Manager().EnableEnemies();
    auto* guide = GameObject::Create("Guide")->Add<RouteGuide>();
    GameObject* hud = GameObject::Create("Hud");
    cue = hud->Add<SlowDownCue>();
    cue->guide = guide;
    cue->cue = GameObject::Create("SlowDown", &hud->transform());
    engine.RunFrames(2);
  }
  // Drives at a steady `kmh` along the taxi's heading until `until()` or the seconds are up.
  bool Cruise(float kmh, const std::function<bool()>& until, float seconds) {
    // The velocity is set again before every frame, so drag or slopes cannot change the speed; 90
    // km/h become 25 m/s. The condition is tested before each frame and once more after the last.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (until()) return true;
      Body().SetVelocity(Taxi().transform().Forward() * (kmh / 3.6f));
      engine.Frame(1.0f / 60);
    }
    return until();
  }
  bool Shown() const { return cue->cue->IsActiveSelf(); }
};

TEST_F(SlowDown, ComesInTimeToStopByThePassengerWhenBrakingAtTheCue) {
  for (float kmh : {40.0f, 70.0f, 100.0f}) {
    SCOPED_TRACE(kmh);
    LoadWithCue();
    Teleport({0, 0, 0}, 0);
    ASSERT_TRUE(Cruise(
        kmh, [&] { return Shown(); }, 20))
        << "no cue before the passenger";
    const float left = waiting.z - Taxi().transform().Position().z;
    EXPECT_GT(left, 0) << "the cue came with the passenger already passed";
    // The driver brakes at the cue, after a moment's reaction.
    Cruise(
        kmh, [] { return false; }, cue->reactionSeconds);
    InputAxes::Set(AxisNames::kVertical, -1);
    // Stops at walking pace or below, before a held brake could turn into reversing.
    ASSERT_TRUE(RunUntil([&] { return Car().Speed() < 1; }, 20));
    InputAxes::Set(AxisNames::kVertical, 0);
    EXPECT_LE(Taxi().transform().Position().z, waiting.z + 2) << "ran past the passenger";
    // With the passenger at z = 150, the taxi has to come to rest between 105 and 152.
    EXPECT_GT(Taxi().transform().Position().z, waiting.z - 45) << "the cue came far too early";
  }
}

TEST_F(SlowDown, StaysQuietWhenSlowOrDrivingAway) {
  const struct {
    const char* what;
    float kmh, yaw;
  } cases[] = {{"slow toward the passenger", 25, 0}, {"fast away from it", 90, 180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadWithCue();
    // At 25 km/h the taxi covers about 35 m in 5 s, so from z = 100 it stays short of the
    // passenger. The other case starts 10 m before the passenger and faces away.
    Teleport({0, 0, c.yaw == 0 ? 100.0f : 140.0f}, c.yaw);
    bool ever = false;
    Cruise(
        c.kmh, [&] { return (ever = ever || Shown()), false; }, 5);
    EXPECT_FALSE(ever);
  }
}

TEST_F(SlowDown, NoCueOnceTheRunHasEnded) {
  LoadWithCue();
  Teleport({0, 0, 60}, 0);
  ASSERT_TRUE(Cruise(
      90, [&] { return Shown(); }, 5));
  Manager().QuestFail();
  // Cruising on for longer than the hold time lets the cue already on show run out; a new one
  // would still be seen.
  Cruise(
      90, [] { return false; }, cue->holdSeconds + 0.2f);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace ff::test
