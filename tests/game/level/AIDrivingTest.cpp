#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/police/PoliceCarBuilder.h"
#include "content/police/PoliceCarData.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameTags.h"
#include "game/level/AIDriving.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PlayerController.h"
#include "game/level/PoliceAlarm.h"
#include "game/level/Quest.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/CarBody.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"
#include "tests/support/Ground.h"

namespace ff {
namespace {

struct Spot {
  Vec3 position;
  float yaw = 0;
};

// A level run on a flat ground: a GameManager that loads a one-object level (trophy or not) with police cars
// from the police template under its police container, and a plain taxi with a PlayerController, tagged
// "Player".
class PoliceTest : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> eng;
  bool trophy = true;
  Spot taxiSpot{{0, 0.2f, 0}, 0};
  std::vector<Spot> policeSpots;

  GameManager* gm = nullptr;
  PlayerController* taxi = nullptr;
  std::vector<AIDriving*> police;

  void SetUp() override {
    Prefs::UseInMemory();
    NewWorld();
  }
  // A fresh engine with nothing but the ground.
  void NewWorld() {
    InputAxes::Reset();
    police.clear();
    gm = nullptr;
    taxi = nullptr;
    eng.reset();
    eng = std::make_unique<Engine>();
  }
  static void Ground() { testing::Ground(2000); }
  void TearDown() override {
    eng.reset();
    InputAxes::Reset();
    Prefs::Use(nullptr);
  }

  void Start() {
    eng->RegisterTemplate("Levels/Level0", [this](Engine&) {
      GameObject* root = GameObject::Create("Level0");
      root->Add<Quest>();
      Level* level = root->Add<Level>();
      level->trophyLevel = trophy;
      GameObject* start = GameObject::Create("Start", &root->transform());
      start->transform().SetPositionAndRotation(taxiSpot.position, Quat::Euler(0, taxiSpot.yaw, 0));
      level->startPosition = &start->transform();
      GameObject* container = GameObject::Create("Police", &root->transform());
      level->policeAIContainer = &container->transform();
      for (const Spot& s : policeSpots) {
        GameObject* car = PoliceCarBuilder::Build(PoliceCarData{}, &container->transform());
        car->transform().SetPositionAndRotation(s.position, Quat::Euler(0, s.yaw, 0));
      }
      return root;
    });
    eng->RegisterTemplate("Vehicles/TestTaxi", [](Engine&) {
      GameObject* car = CarBody::Build("Taxi");
      car->SetTag(GameTags::kPlayer);
      car->Add<CarController>();
      auto* pc = car->Add<PlayerController>();
      GameObject* smoke = GameObject::Create("Smoke", &car->transform());
      smoke->SetActive(false);
      pc->smokeParticles = smoke;
      return car;
    });
    eng->RegisterScene(2, "Gameplay", [](Engine&) {
      Ground();
      GameObject* o = GameObject::Create("GameManager");
      o->Add<GameManager>()->players = {Template{"Vehicles/TestTaxi"}};
    });
    ASSERT_TRUE(eng->LoadSceneNow("Gameplay"));
    gm = GameManager::instace;
    ASSERT_TRUE(gm && gm->currentPlayer);
    taxi = gm->currentPlayer->gameObject().Get<PlayerController>();
    police = eng->FindAll<AIDriving>();
    ASSERT_EQ(police.size(), policeSpots.size());
  }

  // A police car at the origin facing +z and the taxi far away at the given bearing.
  void StartFacing(float bearingDeg, float distance = 40) {
    float a = bearingDeg * Mathf::Deg2Rad;
    taxiSpot = {{distance * std::sin(a), 0.2f, distance * std::cos(a)}, 0};
    policeSpots = {{{0, 0.05f, 0}, 0}};
    Start();
  }

  // A static wall whose face meets the ray of the sensor at exactly `distance`.
  void WallOnRay(const Transform& sensor, float distance, float width = 0.6f) {
    const float depth = 0.4f;
    GameObject* w = GameObject::Create("Wall");
    w->transform().SetPositionAndRotation(sensor.Position() + sensor.Forward() * (distance + depth * 0.5f),
                                          sensor.Rotation());
    w->Add<BoxCollider>(Vec3{width, 2.5f, depth});
  }

  // A collision of the police car with one of the taxi's colliders, as the physics world reports it.
  void Ram(AIDriving* car, GameObject* taxiPart = nullptr) {
    Collision c;
    GameObject& root = taxi->gameObject();
    c.otherBody = root.Get<Rigidbody>();
    c.otherObject = taxiPart ? taxiPart : &root;
    c.other = c.otherObject->Get<Collider>();
    ComponentEvents::CollisionBegan(*car, c);
  }
  void RunSteps(int steps) {
    long long end = eng->PhysicsStepCount() + steps;
    while (eng->PhysicsStepCount() < end) eng->Frame(1.0f / 60.0f);
  }
  // Long enough apart for a touch of the same car to be a collision of its own.
  void Apart() { RunSteps(AIDriving::kSameCollisionSteps + 1); }
};

TEST_F(PoliceTest, SteersTowardTheTaxiWithinTheBearingLimit) {
  struct Case {
    float bearing, steer, throttleNextFrame;
  };
  const Case cases[] = {
      {0, 0, 1},      {20, 20, 0.7f},   {-20, -20, 0.7f}, {9, 9, 1},
      {90, 35, 0.7f}, {200, -35, 0.7f}, {160, 35, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bearing " + std::to_string(c.bearing));
    NewWorld();  // each case in a world of its own
    StartFacing(c.bearing);
    AIDriving* car = police[0];
    eng->Frame(1.0f / 60.0f);
    EXPECT_NEAR(car->directional, c.steer, 0.5f);
    EXPECT_NEAR(car->wheelangle, c.steer, 0.5f);
    EXPECT_NEAR(car->wheelFR->steerAngle, c.steer, 0.5f);
    EXPECT_NEAR(car->wheelFL->steerAngle, c.steer, 0.5f);
    EXPECT_FLOAT_EQ(car->throttlecontrol, 1.0f);  // the first frame reads the straight steering from before
    eng->Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(car->throttlecontrol, c.throttleNextFrame);
    EXPECT_FLOAT_EQ(car->drivingforce, c.throttleNextFrame * car->throttle);
    EXPECT_FLOAT_EQ(car->wheelBR->motorTorque, car->drivingforce);
    EXPECT_FLOAT_EQ(car->wheelBL->motorTorque, car->drivingforce);
    EXPECT_FLOAT_EQ(car->wheelFR->motorTorque, 0);
  }
}

TEST_F(PoliceTest, ObstacleAheadMakesItBackUpWithMirroredSteering) {
  StartFacing(20);
  AIDriving* car = police[0];
  WallOnRay(*car->front, 4, 1.0f);
  eng->Frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(car->throttlecontrol, -5.0f);
  EXPECT_NEAR(car->directional, -20, 0.5f);
  EXPECT_FLOAT_EQ(car->drivingforce, -5.0f * car->throttle);
  EXPECT_FLOAT_EQ(car->wheelBR->motorTorque, -5.0f * car->throttle);
  EXPECT_NEAR(car->wheelFL->steerAngle, -20, 0.5f);
}

TEST_F(PoliceTest, ObstacleBeyondTheFrontRayChangesNothing) {
  StartFacing(20);
  AIDriving* car = police[0];
  WallOnRay(*car->front, 5.5f, 1.0f);
  eng->Frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(car->throttlecontrol, 1.0f);
  EXPECT_NEAR(car->directional, 20, 0.5f);
}

TEST_F(PoliceTest, SideSensorsSteerAwayHarderWhenCloseWithoutTheLimit) {
  struct Case {
    const char* name;
    float right, left;  // wall distance on each side ray; 0 = no wall
    float steer;
  };
  const Case cases[] = {
      {"right at 2", 2, 0, -35},  {"right at 1", 1, 0, -70},        {"left at 2", 0, 2, 35},
      {"left at 4", 0, 4, 17.5f}, {"both: left decides", 1, 2, 35}, {"right beyond its ray", 10.5f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    StartFacing(0);
    AIDriving* car = police[0];
    if (c.right > 0) WallOnRay(*car->right, c.right);
    if (c.left > 0) WallOnRay(*car->left, c.left);
    eng->Frame(1.0f / 60.0f);
    EXPECT_NEAR(car->directional, c.steer, 0.1f);
    EXPECT_NEAR(car->wheelFR->steerAngle, c.steer, 0.1f);
    EXPECT_FLOAT_EQ(car->throttlecontrol, 1.0f);
  }
}

TEST_F(PoliceTest, LightBarSwitchesEveryEleventhPhysicsStep) {
  StartFacing(0);
  AIDriving* car = police[0];
  ASSERT_TRUE(car->red->IsActiveSelf());
  ASSERT_FALSE(car->blue->IsActiveSelf());
  struct Expect {
    int steps;
    bool blue, lightchange;
  };
  // After 10 steps nothing has switched; step 11 lights blue, step 22 red again, step 33 blue.
  const Expect expects[] = {
      {10, false, false}, {11, true, true}, {21, true, true}, {22, false, false}, {33, true, true}};
  for (const Expect& e : expects) {
    while (eng->PhysicsStepCount() < e.steps) eng->Frame(0.005f);
    ASSERT_EQ(eng->PhysicsStepCount(), e.steps);
    SCOPED_TRACE("after step " + std::to_string(e.steps));
    EXPECT_EQ(car->blue->IsActiveSelf(), e.blue);
    EXPECT_EQ(car->red->IsActiveSelf(), !e.blue);
    EXPECT_EQ(car->lightchange, e.lightchange);
  }
}

TEST_F(PoliceTest, DownforceGrowsWithSpeed) {
  policeSpots = {{{0, 0.05f, 0}, 0}};
  taxiSpot = {{0, 0.2f, 300}, 0};
  Start();
  AIDriving* car = police[0];
  eng->RunSeconds(6);
  ASSERT_GT(car->rb->Speed(), 8.0f);
  // The suspension carries weight plus downforce: more than the weight alone at speed.
  float load = 0;
  for (WheelCollider* w : {car->wheelFR.get(), car->wheelFL.get(), car->wheelBR.get(), car->wheelBL.get()})
    load += w->SuspensionForce();
  float weight = car->rb->Mass() * 9.81f;
  EXPECT_GT(load, weight + 0.5f * AIDriving::kDownforcePerSpeed * car->rb->Speed());
}

TEST_F(PoliceTest, FrozenOutsideAChaseForGood) {
  trophy = false;
  policeSpots = {{{0, 0.05f, 0}, 0}};
  taxiSpot = {{0, 0.2f, 40}, 0};
  Start();
  AIDriving* car = police[0];
  eng->Frame(1.0f / 60.0f);
  EXPECT_TRUE(car->rb->IsKinematic());
  taxi->policeChase = true;  // a chase that begins later does not wake it
  Vec3 before = car->transform().Position();
  eng->RunSeconds(2);
  EXPECT_TRUE(car->rb->IsKinematic());
  EXPECT_LT(Vec3::Distance(car->transform().Position(), before), 0.01f);
}

TEST_F(PoliceTest, ChasesThenFreezesWhenTheChaseEnds) {
  policeSpots = {{{0, 0.05f, 0}, 0}};
  taxiSpot = {{10, 0.2f, 120}, 0};
  Start();
  AIDriving* car = police[0];
  eng->Frame(1.0f / 60.0f);
  ASSERT_TRUE(taxi->policeChase);
  eng->RunSeconds(3);
  EXPECT_FALSE(car->rb->IsKinematic());
  EXPECT_GT(car->transform().Position().z, 4.0f);
  taxi->TrophyLevelDeactive();
  eng->Frame(1.0f / 60.0f);
  EXPECT_TRUE(car->rb->IsKinematic());
  taxi->policeChase = true;
  Vec3 stopped = car->transform().Position();
  eng->RunSeconds(2);
  EXPECT_TRUE(car->rb->IsKinematic());
  EXPECT_LT(Vec3::Distance(car->transform().Position(), stopped), 0.01f);
}

TEST_F(PoliceTest, VisibleWheelsFollowTheirColliders) {
  StartFacing(30);
  AIDriving* car = police[0];
  eng->RunSeconds(1);
  struct Pair {
    WheelCollider* collider;
    GameObject* visible;
  };
  for (Pair p : {Pair{car->wheelFR, car->wheelFRg}, Pair{car->wheelFL, car->wheelFLg},
                 Pair{car->wheelBR, car->wheelBRg}, Pair{car->wheelBL, car->wheelBLg}}) {
    Vec3 pos;
    Quat rot;
    p.collider->GetWorldPose(pos, rot);
    // The pose read in the last frame; the wheel has moved little since.
    EXPECT_LT(Vec3::Distance(p.visible->transform().Position(), pos), 0.3f) << p.visible->Name();
  }
  // The last wheel read is the back left one.
  EXPECT_LT(Vec3::Distance(car->wheelpos, car->wheelBLg->transform().Position()), 1e-3f);
}

TEST_F(PoliceTest, HitsAreSharedSmokeAtTwoWreckAtThreeThenIgnored) {
  policeSpots = {{{-30, 0.05f, 0}, 0}, {{30, 0.05f, 0}, 0}};
  taxiSpot = {{0, 0.2f, 200}, 0};
  Start();
  eng->Frame(1.0f / 60.0f);
  AIDriving* a = police[0];
  AIDriving* b = police[1];
  LogCapture log;

  Ram(a);
  EXPECT_EQ(taxi->hitCounter, 1);
  EXPECT_FALSE(taxi->smokeParticles->IsActiveSelf());
  Apart();
  Ram(b);
  EXPECT_EQ(taxi->hitCounter, 2);
  EXPECT_TRUE(taxi->smokeParticles->IsActiveSelf());
  EXPECT_FALSE(gm->RunEnded());
  EXPECT_EQ(log.Count("Level Failed Car Destroyed"), 0);
  Apart();
  Ram(a);
  EXPECT_EQ(taxi->hitCounter, 3);
  EXPECT_TRUE(a->rb->IsKinematic());
  EXPECT_FALSE(taxi->policeChase);
  EXPECT_FALSE(taxi->Car()->canControl);
  EXPECT_FALSE(taxi->TimerIsRunning());
  EXPECT_TRUE(gm->RunEnded());
  EXPECT_EQ(log.Count("Level Failed Car Destroyed"), 1);
  EXPECT_TRUE(log.Contains("Police hit: 1"));
  EXPECT_TRUE(log.Contains("Police hit: 2"));
  EXPECT_TRUE(log.Contains("Police hit: 3"));

  Apart();
  log.Clear();
  Ram(b);  // a fourth collision changes nothing
  EXPECT_EQ(taxi->hitCounter, 3);
  EXPECT_EQ(log.Count("Level Failed Car Destroyed"), 0);
  EXPECT_FALSE(log.Contains("QuestFail"));
  EXPECT_FALSE(log.Contains("Police hit"));
}

TEST_F(PoliceTest, HitsAfterTheRunEndedAnotherWayAreNotCounted) {
  const struct {
    const char* end;
    void (GameManager::*call)();
  } ends[] = {{"time-out", &GameManager::QuestFail}, {"delivery", &GameManager::QuestComplete}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.end);
    NewWorld();
    policeSpots = {{{-30, 0.05f, 0}, 0}, {{30, 0.05f, 0}, 0}};
    taxiSpot = {{0, 0.2f, 200}, 0};
    Start();
    eng->Frame(1.0f / 60.0f);
    Ram(police[0]);
    ASSERT_EQ(taxi->hitCounter, 1);
    (gm->*e.call)();
    ASSERT_TRUE(gm->RunEnded());
    LogCapture log;
    for (AIDriving* car : police) {
      Apart();
      Ram(car);
    }
    EXPECT_EQ(taxi->hitCounter, 1);
    EXPECT_FALSE(taxi->smokeParticles->IsActiveSelf());
    EXPECT_FALSE(log.Contains("Police hit"));
    EXPECT_EQ(log.Count("Level Failed Car Destroyed"), 0);
  }
}

TEST_F(PoliceTest, OnlyTheTaxiCountsAndTouchesCloseTogetherAreOneHit) {
  policeSpots = {{{-30, 0.05f, 0}, 0}, {{30, 0.05f, 0}, 0}};
  taxiSpot = {{0, 0.2f, 200}, 0};
  Start();
  eng->Frame(1.0f / 60.0f);
  AIDriving* a = police[0];

  // The other police car, and a loose object, are not the taxi.
  Collision other;
  other.otherBody = police[1]->rb;
  other.otherObject = &police[1]->gameObject();
  ComponentEvents::CollisionBegan(*a, other);
  GameObject* crate = GameObject::Create("Crate");
  crate->Add<BoxCollider>();
  Collision loose;
  loose.otherObject = crate;
  ComponentEvents::CollisionBegan(*a, loose);
  EXPECT_EQ(taxi->hitCounter, 0);

  // Two of the taxi's colliders beginning to touch in the same step: the body (a child) and the root.
  Transform* bodyPart = taxi->transform().ChildByName("Body");
  ASSERT_NE(bodyPart, nullptr);
  Ram(a, &bodyPart->gameObject());
  Ram(a);
  EXPECT_EQ(taxi->hitCounter, 1);
  // Cars that push each other part and touch again: a touch soon after the counted hit is the same collision,
  // and an ignored touch does not restart the window, so a car that keeps re-touching still scores once the
  // window of its last counted hit has passed.
  RunSteps(AIDriving::kSameCollisionSteps - 5);
  Ram(a);
  EXPECT_EQ(taxi->hitCounter, 1);
  RunSteps(6);
  Ram(a);
  EXPECT_EQ(taxi->hitCounter, 2);
  RunSteps(AIDriving::kSameCollisionSteps - 5);
  Ram(a, &bodyPart->gameObject());
  EXPECT_EQ(taxi->hitCounter, 2);
  // The other car's first touch is a collision of its own.
  Ram(police[1]);
  EXPECT_EQ(taxi->hitCounter, 3);
}

TEST_F(PoliceTest, ChasingCarRamsAStandingTaxi) {
  policeSpots = {{{0, 0.05f, 0}, 0}};
  taxiSpot = {{0, 0.2f, 70}, 90};
  Start();
  for (int i = 0; i < 60 * 20 && taxi->hitCounter == 0; ++i) eng->Frame(1.0f / 60.0f);
  EXPECT_GE(taxi->hitCounter, 1);
}

TEST_F(PoliceTest, TaxiDrivenIntoAFrozenCarCountsAHit) {
  trophy = false;
  policeSpots = {{{0, 0.05f, 40}, 90}};
  taxiSpot = {{0, 0.2f, 0}, 0};
  Start();
  eng->Frame(1.0f / 60.0f);
  ASSERT_TRUE(police[0]->rb->IsKinematic());
  InputAxes::Set(AxisNames::kVertical, 1);
  for (int i = 0; i < 60 * 10 && taxi->hitCounter == 0; ++i) eng->Frame(1.0f / 60.0f);
  EXPECT_EQ(taxi->hitCounter, 1);
  EXPECT_FALSE(gm->RunEnded());
}

TEST_F(PoliceTest, AlarmCallsOutWaitingPoliceOnceTheTaxiHasDrivenOff) {
  policeSpots = {{{0, 0.05f, -60}, 0}};
  taxiSpot = {{0, 0.2f, 0}, 0};
  Start();
  Level* level = gm->CurrentLevel();
  GameObject& container = level->policeAIContainer->gameObject();
  container.SetActive(false);
  GameObject* spot = GameObject::Create("PoliceAlarm");
  spot->transform().SetPosition(taxiSpot.position);
  auto* alarm = spot->Add<PoliceAlarm>();
  alarm->level = level;
  alarm->radius = 12;
  LogCapture log;

  eng->RunSeconds(1);
  EXPECT_FALSE(container.IsActive());
  taxi->transform().SetPosition({0, 0.2f, 11.5f});  // still inside the radius
  eng->RunFrames(2);
  EXPECT_FALSE(container.IsActive());
  taxi->transform().SetPosition({0, 0.2f, 13});
  eng->RunFrames(2);
  EXPECT_TRUE(container.IsActive());
  EXPECT_TRUE(alarm->Raised());
  EXPECT_EQ(log.Count("Police alerted"), 1);
  // Called out during the chase, the police car chases.
  eng->RunSeconds(2);
  EXPECT_FALSE(police[0]->rb->IsKinematic());
  EXPECT_GT(police[0]->rb->Speed(), 1.0f);
  // Once raised it stays quiet, even if the container is switched off again.
  container.SetActive(false);
  taxi->transform().SetPosition({0, 0.2f, 40});
  eng->RunFrames(2);
  EXPECT_FALSE(container.IsActive());
  EXPECT_EQ(log.Count("Police alerted"), 1);
}

TEST_F(PoliceTest, NoTaxiLeavesTheCarFrozen) {
  Ground();
  GameObject* car = PoliceCarBuilder::Build(PoliceCarData{});
  car->transform().SetPosition({0, 0.05f, 0});
  LogCapture log;
  eng->RunFrames(3);
  auto* ai = car->Get<AIDriving>();
  EXPECT_TRUE(ai->rb->IsKinematic());
  EXPECT_EQ(ai->PlayerTransform(), nullptr);
  EXPECT_TRUE(log.Contains("no object tagged Player"));
}

}  // namespace
}  // namespace ff
