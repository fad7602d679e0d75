/*
 * Drives whole levels without a window, stepping the engine at a fixed 1/60 s per frame while an
 * autopilot plays, then checks the runs it recorded. Each test first switches to in-memory
 * preferences, seeds the random generator and silences the log, and only then builds the game and
 * attaches the pilot. Which level and vehicle are played, and with what stats, is passed through
 * the GlobalData values, so a test that chooses them must write them before the Gameplay scene
 * loads. Frame caps bound the loops, so a pilot that gets stuck shows up as missing results, not
 * as a hang.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/HeadlessLevels.h"
#include "content/common/ContentData.h"
#include "content/levels/LevelData.h"
#include "content/vehicles/VehicleData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"
#include "game/level/DrivingStats.h"
#include "game/level/GameManager.h"

namespace ff {
namespace {

TEST(AutopilotLevels, FromAnEmptyStoreCompletesLevels0To17InOrder) {
  Prefs::UseInMemory();
  Random::Seed(20261223);
  Log::SetStderr(false);
  HeadlessLevels game;
  Autopilot& pilot = Autopilot::Attach(game.engine(), 18);
  std::vector<int> stored;
  // The stored level is sampled as each run is reported, so the test can compare the whole
  // sequence of saved progress and not just its final value.
  pilot.onRun = [&](const AutopilotRun& run) {
    stored.push_back(GlobalData::UnlockedLevels);
    std::printf("%s\n", run.Line().c_str());
  };
  ASSERT_TRUE(game.engine().LoadSceneNow("Gameplay"));
  const long long frameCap = 60LL * 60 * 40;  // 40 simulated minutes
  // At 60 frames a second the cap is 144000 frames. Reaching it just leaves the loop, and the
  // count of results below then fails.
  for (long long f = 0; f < frameCap && !pilot.Finished(); ++f) game.engine().Frame(1.0f / 60);
  Log::SetStderr(true);

  // Fatal, because the loop below indexes the results up to 17. The message takes the level after
  // the last recorded one, or 0 when nothing was recorded.
  ASSERT_EQ(pilot.Results().size(), 18u)
      << "stopped in level " << (pilot.Results().empty() ? 0 : pilot.Results().back().level + 1) << " while "
      << pilot.Activity();
  std::vector<int> expectedStored;
  for (int n = 0; n < 18; ++n) {
    const AutopilotRun& run = pilot.Results()[n];
    EXPECT_EQ(run.level, n);
    EXPECT_TRUE(run.completed) << run.Line();
    // Finishing level 0 stores 1 and finishing level 16 stores 17, but after level 17 the stored
    // value goes to 6, not to 18.
    expectedStored.push_back(n < 17 ? n + 1 : 6);
  }
  EXPECT_EQ(stored, expectedStored);
}

// A bonus level has no timer: a coin the pilot keeps driving past would keep its run going for ever. Every
// vehicle, the long ones too, collects every bonus level's total.
TEST(AutopilotLevels, EveryVehicleCompletesEveryBonusLevel) {
  Prefs::UseInMemory();
  Random::Seed(7);
  Log::SetStderr(false);
  HeadlessLevels game;
  Autopilot& pilot = Autopilot::Attach(game.engine(), 1);
  // The loop below allows 300 simulated seconds, more than this limit, which leaves the pilot room
  // to give up by itself and supply a stall reason.
  pilot.runLimitSeconds = 240;
  int played = 0;
  for (int n = 0; n < 18; ++n) {
    const std::string name = "Level" + std::to_string(n);
    if (!LevelData::Load(ContentData::Path("levels/" + name + ".json"), name).isBonusLevel) continue;
    for (const VehicleData& v : VehicleData::Default()) {
      SCOPED_TRACE("level " + std::to_string(n) + " in " + v.name);
      // Level and vehicle are set before the scene loads, as the loaded scene is the one the pilot
      // plays.
      GlobalData::UnlockedLevels = n;
      GlobalData::PlayerID = v.playerID;
      // One game and one pilot serve all the pairs, so the results have to start again here: the
      // check below expects exactly one run.
      pilot.Restart(1);
      ASSERT_TRUE(game.engine().LoadSceneNow("Gameplay"));
      for (long long f = 0; f < 60LL * 300 && !pilot.Done(); ++f) game.engine().Frame(1.0f / 60);
      ASSERT_EQ(pilot.Results().size(), 1u) << pilot.Activity();
      EXPECT_TRUE(pilot.Results()[0].completed) << pilot.Results()[0].Line() << ": " << pilot.StallReason();
      ++played;
    }
  }
  Log::SetStderr(true);
  // Without this count the test would pass having played nothing if no level were marked as a
  // bonus level. It asks for at least two bonus levels in every vehicle.
  EXPECT_GE(played, 2 * static_cast<int>(VehicleData::Default().size()));
}

// Every vehicle, at the stats it starts with and at the highest the upgrades reach, completes every level.
struct StatsRun {
  // Index into VehicleData::Default(), also used as the player ID.
  int vehicle;
  // True takes the one upper value shared by all vehicles, false the vehicle's own minSpecs.
  bool highest;
};

class AutopilotStats : public ::testing::TestWithParam<StatsRun> {};

// All four stats get the same value before the game is built, then the pilot plays 18 levels in a
// row with the chosen vehicle.
TEST_P(AutopilotStats, CompletesEveryLevel) {
  const StatsRun run = GetParam();
  Prefs::UseInMemory();
  // The seed differs by vehicle but not by stats: vehicle 2 runs with 20270105 at both ends.
  Random::Seed(20270103 + run.vehicle);
  Log::SetStderr(false);
  const auto& vehicles = VehicleData::Default();
  // Fatal, because the index is used on the list just below.
  ASSERT_LT(run.vehicle, static_cast<int>(vehicles.size()));
  GlobalData::PlayerID = run.vehicle;
  const int stat = run.highest ? VehicleData::DefaultEffects().highest : vehicles[run.vehicle].minSpecs;
  GlobalData::Health = stat;
  GlobalData::Damage = stat;
  GlobalData::AttackSpeed = stat;
  GlobalData::Range = stat;
  HeadlessLevels game;
  Autopilot& pilot = Autopilot::Attach(game.engine(), 18);
  ASSERT_TRUE(game.engine().LoadSceneNow("Gameplay"));
  const long long frameCap = 60LL * 60 * 40;
  for (long long f = 0; f < frameCap && !pilot.Finished(); ++f) game.engine().Frame(1.0f / 60);
  Log::SetStderr(true);

  ASSERT_EQ(pilot.Results().size(), 18u) << "stopped while " << pilot.Activity();
  for (const AutopilotRun& r : pilot.Results()) {
    EXPECT_TRUE(r.completed) << vehicles[run.vehicle].name << " at " << stat << ": " << r.Line();
    std::printf("%s\n", r.Line().c_str());
  }
  // Reads a stat back from the vehicle in the scene, which shows that the value written to
  // GlobalData reached the player. The pointers are checked first because the next line goes
  // through them.
  ASSERT_TRUE(GameManager::instace && GameManager::instace->currentPlayer);
  EXPECT_EQ(GameManager::instace->currentPlayer->gameObject().Get<DrivingStats>()->AttackSpeed(), stat);
}

// Gives two runs for each vehicle, lowest stats first, so three vehicles would give six runs. The
// list follows VehicleData::Default(), and a new vehicle is covered without a change here.
std::vector<StatsRun> EveryVehicleAtBothEnds() {
  std::vector<StatsRun> runs;
  for (int v = 0; v < static_cast<int>(VehicleData::Default().size()); ++v) {
    runs.push_back({v, false});
    runs.push_back({v, true});
  }
  return runs;
}

// GoogleTest needs unique names made of letters, digits and underscores, hence names such as
// Vehicle0StartingStats.
INSTANTIATE_TEST_SUITE_P(Vehicles, AutopilotStats, ::testing::ValuesIn(EveryVehicleAtBothEnds()),
                         [](const ::testing::TestParamInfo<StatsRun>& param) {
                           return "Vehicle" + std::to_string(param.param.vehicle) +
                                  (param.param.highest ? "HighestStats" : "StartingStats");
                         });

// Colliders (solid, not triggers) that hold the point, within `radius`.
int CollidersHolding(Engine& engine, const Vec3& point, float radius) {
  // With no physics world the answer is 0, the same as for a free point, so a caller needs some
  // other proof that the probe works.
  PhysicsWorld* world = PhysicsWorld::Find(engine);
  if (!world) return 0;
  btSphereShape sphere(radius);
  // The probe is never added to the world, so it cannot push anything or change the simulation it
  // looks at.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  btTransform at;
  at.setIdentity();
  at.setOrigin(btVector3(point.x, point.y, point.z));
  probe.setWorldTransform(at);
  // Bullet calls this for each contact point, so one collider may add more than one; the callers
  // only compare the result with zero. A negative distance means the shapes overlap, and a mere
  // touch at distance 0 is not counted.
  struct Count : btCollisionWorld::ContactResultCallback {
    int inside = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      if (cp.getDistance() < 0) ++inside;
      return 0;
    }
  } count;
  // Bullet tests the filter both ways: the other object must be in a solid group and must itself
  // accept dynamic bodies.
  count.m_collisionFilterGroup = PhysicsWorld::kDynamicGroup;
  count.m_collisionFilterMask = PhysicsWorld::kSolidGroups;
  world->World().contactTest(&probe, count);
  return count.inside;
}

TEST(AutopilotLevels, TheLevelCameraNeverEntersACollider) {
  Prefs::UseInMemory();
  Random::Seed(20261224);
  Log::SetStderr(false);
  HeadlessLevels game;
  Autopilot& pilot = Autopilot::Attach(game.engine(), 18);
  ASSERT_TRUE(game.engine().LoadSceneNow("Gameplay"));
  const long long frameCap = 60LL * 60 * 40;
  long long framesLooked = 0;
  std::vector<std::string> inside;
  for (long long f = 0; f < frameCap && !pilot.Finished(); ++f) {
    game.engine().Frame(1.0f / 60);
    Camera* cam = Camera::Main();
    // Frames without a main camera are not counted, and the test asks at the end for more than
    // 3600 counted frames, a full minute of play.
    if (!cam) continue;
    ++framesLooked;
    // The probe does see a collider around it: the middle of the taxi's body.
    if (framesLooked == 30 && GameManager::instace && GameManager::instace->currentPlayer) {
      Vec3 body = GameManager::instace->currentPlayer->Position() + Vec3(0, 0.9f, 0);
      EXPECT_GT(CollidersHolding(game.engine(), body, 0.1f), 0);
    }
    // The near clip plane lies 0.3 m ahead: a camera closer than that to a surface shows its inside.
    Vec3 p = cam->transform().Position();
    // Only the first ten places are kept, which is enough to find the spot without flooding the
    // message.
    if (CollidersHolding(game.engine(), p, 0.1f) > 0 && inside.size() < 10)
      inside.push_back("level " + std::to_string(GlobalData::UnlockedLevels.Get()) + " frame " +
                       std::to_string(f) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                       std::to_string(p.z) + " while " + pilot.Activity());
  }
  Log::SetStderr(true);
  ASSERT_EQ(pilot.Results().size(), 18u) << pilot.Activity();
  EXPECT_GT(framesLooked, 60 * 60);
  EXPECT_TRUE(inside.empty()) << inside.size() << " frames inside, first: " << inside.front();
}

}  // namespace
}  // namespace ff
