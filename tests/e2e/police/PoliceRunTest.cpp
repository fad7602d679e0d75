/*
 * Plays the real level scene inside the test process and checks how police cars, taxi hits and the
 * end of a level work together. The fixture registers the systems, scenes and templates; a test
 * then chooses a level through GlobalData::UnlockedLevels, loads Gameplay and advances the engine
 * by simulated frames. Two tests steer the taxi through the shared input axes, and the last leaves
 * the driving to the Autopilot. Level choice, axes and preferences are state outside the engine,
 * so they are set before a scene loads and the axes and preferences are reset around each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "content/characters/PassengerBuilder.h"
#include "content/levels/LevelData.h"
#include "content/police/PoliceCarBuilder.h"
#include "content/scenes/GameplayScene.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/world/ParkBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/level/AIDriving.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PlayerController.h"
#include "game/level_ui/UIManager.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"

namespace ff {
namespace {

const std::string kData = FF_CONTENT_DATA_DIR;

// The real level scene, headless, with the park, the vehicles, the passengers and the police car templates.
class PoliceRunTest : public ::testing::Test {
 protected:
  Engine engine;

  // Preferences live in memory and the random seed is fixed, so stored progress on the machine
  // cannot change a result. Menu is registered as an empty scene, so loading it builds nothing.
  void SetUp() override {
    Prefs::UseInMemory();
    Time::SetScale(1);
    InputAxes::Reset();
    Random::Seed(7);
    engine.AddSystem(std::make_unique<Input>());
    UISystem::Of(engine);
    engine.AddSystem(std::make_unique<Renderer>());
    PhysicsWorld::Of(engine);
    engine.RegisterScene(1, "Menu", [](Engine&) {});
    engine.RegisterScene(2, "Gameplay", [](Engine& e) { GameplayScene::Build(e, kData); });
    GameplayScene::RegisterTemplates(engine, kData);
    VehicleBuilder::Register(engine);
    ParkBuilder::Register(engine);
    PassengerBuilder::Register(engine);
  }
  // The axes outlive the engine of a single test; a throttle left at 1 would otherwise carry over
  // into the next one.
  void TearDown() override {
    InputAxes::Reset();
    Prefs::Use(nullptr);
  }

  // Plays level `n`: loads the scene, lets everything start and presses the instruction panel's start.
  void Play(int n) {
    // Set before the load, because the scene picks its level from this value while it is being
    // built and started.
    GlobalData::UnlockedLevels = n;
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    engine.RunFrames(3);
    ASSERT_TRUE(GameManager::instace);
    ASSERT_TRUE(GameManager::instace->currentPlayer);
    GameManager::instace->EnableEnemies();
  }
  // Looked up afresh through the current GameManager, since every Play loads the scene again.
  // Valid only after Play has succeeded.
  PlayerController& Taxi() const {
    return *GameManager::instace->currentPlayer->gameObject().Get<PlayerController>();
  }
  // Advances in steps of 1/60 s, so 15 seconds allow at most 900 frames. The condition is tested
  // before each frame and once more after the last, so one that already holds costs no frame and
  // one met by the final frame still counts.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      engine.Frame(1.0f / 60.0f);
    }
    return done();
  }
  // Reads the level files Level0 to Level17 and keeps the numbers of those with a trophy, so the
  // tests follow the level data. A level numbered 18 or higher needs a larger bound here.
  static std::vector<int> TrophyLevels() {
    std::vector<int> out;
    for (int n = 0; n < 18; ++n)
      if (LevelData::Load(kData + "/levels/Level" + std::to_string(n) + ".json", "Level" + std::to_string(n))
              .trophyLevel)
        out.push_back(n);
    return out;
  }
};

TEST_F(PoliceRunTest, RammedThreeTimesFailsTheLevelOnce) {
  Play(0);
  PlayerController& taxi = Taxi();
  Transform& car = taxi.transform();
  // A police car parked across the road ahead: outside a chase it stands frozen, but every ram counts.
  Vec3 ahead = car.Position() + car.Forward() * 18.0f + Vec3(0, 0.1f, 0);
  GameObject* police =
      engine.Spawn(PoliceCarBuilder::kTemplate, ahead, car.Rotation() * Quat::Euler(0, 90, 0));
  ASSERT_NE(police, nullptr);
  // Capturing starts before the first ram, so the count below covers every failure message of the
  // run.
  LogCapture log;
  for (int ram = 1; ram <= 3; ++ram) {
    SCOPED_TRACE("ram " + std::to_string(ram));
    InputAxes::Set(AxisNames::kVertical, 1);
    ASSERT_TRUE(RunUntil([&] { return taxi.hitCounter >= ram; }, 15));
    // The wait ends at `ram` or more, so this equality is what catches a single collision counted
    // twice.
    EXPECT_EQ(taxi.hitCounter, ram);
    // Reversing for 1.5 s and resting for 1 s parts the cars and gives the taxi a run-up, so the
    // next contact is a separate hit.
    InputAxes::Set(AxisNames::kVertical, -1);
    engine.RunSeconds(1.5f);
    InputAxes::Set(AxisNames::kVertical, 0);
    engine.RunSeconds(1.0f);
    EXPECT_EQ(taxi.hitCounter, ram);  // backing off is no second hit
    // Smoke is off after the first hit and on after the second and third.
    EXPECT_EQ(taxi.smokeParticles->IsActiveSelf(), ram >= 2);
  }
  // The throttle is held on purpose: a wreck that still drove could ram again and push the counter
  // past 3 or fail the level twice.
  InputAxes::Set(AxisNames::kVertical, 1);
  engine.RunSeconds(4);  // the fade plays, the failure panel opens; the wrecked taxi no longer drives
  EXPECT_EQ(taxi.hitCounter, 3);
  EXPECT_EQ(log.Count("Level Failed Car Destroyed"), 1);
  EXPECT_TRUE(GameManager::instace->RunEnded());
  EXPECT_FALSE(taxi.Car()->canControl);
  EXPECT_TRUE(UIManager::instance->questFailPanel->IsActive());
  EXPECT_FALSE(UIManager::instance->questCompletePanel->IsActive());
  // Play(0) set this to 0, so a failed run must not have unlocked the next level.
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 0);
  EXPECT_EQ(GlobalData::WinStreak_Global.Get(), 0);
}

TEST_F(PoliceRunTest, EveryTrophyLevelsPoliceWaitForTheDriveThenChaseTheTaxi) {
  std::vector<int> trophies = TrophyLevels();
  ASSERT_FALSE(trophies.empty());
  for (int n : trophies) {
    SCOPED_TRACE("level " + std::to_string(n));
    Play(n);
    Level* level = GameManager::instace->CurrentLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->policeAIContainer);
    GameObject& container = level->policeAIContainer->gameObject();
    // Collected before the chase begins; the same pointers serve below to measure distances and to
    // check the bodies.
    std::vector<AIDriving*> police = container.FindAllInChildren<AIDriving>(true);
    EXPECT_GE(police.size(), 2u);
    EXPECT_LE(police.size(), 4u);
    ASSERT_TRUE(Taxi().policeChase);

    // While the taxi waits at the start (the instructions are up), the police wait too.
    engine.RunSeconds(5);
    EXPECT_FALSE(container.IsActive());
    // Once it has driven off and stopped again, they come for it and arrive well within the trophy timer.
    InputAxes::Set(AxisNames::kVertical, 1);
    engine.RunSeconds(2.5f);
    // Reverse throttle acts as the brake here, after which the taxi is left without input for the
    // police to catch.
    InputAxes::Set(AxisNames::kVertical, -1);
    engine.RunSeconds(1.5f);
    InputAxes::Set(AxisNames::kVertical, 0);
    EXPECT_TRUE(container.IsActive());
    Transform& taxi = Taxi().transform();
    bool reached = RunUntil(
        [&] {
          for (AIDriving* p : police)
            if (Vec3::Distance(p->transform().Position(), taxi.Position()) < 9.0f) return true;
          // A hit counts as arrival too, in case contact comes while the measured centres are
          // still 9 m or more apart.
          return Taxi().hitCounter > 0;
        },
        30);
    EXPECT_TRUE(reached);
    // Chasing cars must be moved by physics, unlike the frozen one in the ramming test.
    for (AIDriving* p : police) EXPECT_FALSE(p->rb->IsKinematic());
  }
}

TEST_F(PoliceRunTest, AutopilotWinsEveryTrophyRunInEveryVehicleWhileThePoliceChase) {
  std::vector<int> trophies = TrophyLevels();
  ASSERT_FALSE(trophies.empty());
  // Templates are numbered from 0 without gaps, and counting stops at the first missing number.
  int vehicles = 0;
  while (engine.HasTemplate("Vehicles/" + std::to_string(vehicles))) ++vehicles;
  ASSERT_GT(vehicles, 0);
  Log::SetStderr(false);
  float closestOverall = 1e9f;
  for (int v = 0; v < vehicles; ++v) {
    for (int n : trophies) {
      SCOPED_TRACE("vehicle " + std::to_string(v) + ", level " + std::to_string(n));
      GlobalData::PlayerID = v;
      GlobalData::UnlockedLevels = n;
      // The pilot is attached once and found again on later passes; assigning a fresh Autopilot
      // then clears the previous run's results and state.
      Autopilot* pilot = engine.System<Autopilot>();
      if (!pilot) pilot = &Autopilot::Attach(engine, 1);
      *pilot = Autopilot(1);
      ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
      // Told only after the load, so the fresh pilot starts on the new scene and not on the one
      // before.
      pilot->SceneLoaded();
      float closest = 1e9f;
      int hits = 0;
      // At most 5400 frames, or 90 simulated seconds; a run that uses them up fails the Finished
      // check below.
      for (int f = 0; f < 60 * 90 && !pilot->Finished(); ++f) {
        engine.Frame(1.0f / 60.0f);
        // There may be no taxi to measure at some frames, so `hits` and `closest` keep their last
        // values.
        if (!GameManager::instace || !GameManager::instace->currentPlayer) continue;
        Transform& taxi = GameManager::instace->currentPlayer->gameObject().transform();
        hits = taxi.gameObject().Get<PlayerController>()->hitCounter;
        for (AIDriving* p : engine.FindAll<AIDriving>())
          closest = std::min(closest, Vec3::Distance(p->transform().Position(), taxi.Position()));
      }
      ASSERT_TRUE(pilot->Finished());
      // The pilot was reset for this pass, so the first result belongs to this run, and it exists
      // only once the pilot has finished.
      const AutopilotRun& run = pilot->Results().front();
      std::printf("vehicle %d: %s, police hits %d, closest police %.1f m\n", v, run.Line().c_str(), hits,
                  closest);
      EXPECT_TRUE(run.completed) << run.Line();
      EXPECT_EQ(run.level, n);
      // The limit below applies to the nearest approach over all runs: with 20 m in one and 12 m
      // in another, 12 is compared with 15 and passes.
      closestOverall = std::min(closestOverall, closest);
    }
  }
  Log::SetStderr(true);
  // The police get close: it is a chase.
  EXPECT_LT(closestOverall, 15.0f);
}

}  // namespace
}  // namespace ff
