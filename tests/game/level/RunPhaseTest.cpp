/*
 * Plays complete level runs from a table of steps and checks after each step which phase the
 * GameManager is in and whether the run counts as ended. For each case LoadRun builds a level with
 * the wanted passengers and fits out the taxi; the step helpers then place the taxi and wait for a
 * pick-up, a seating or an exit. The steps of a case share one scene and build on each other, so
 * their order matters: a passenger is picked up before being seated, and everyone is aboard before
 * the first drop.
 */
#include <functional>
#include <string>
#include <vector>

#include "game/level/PassengerController.h"
#include "game/level/RunPhase.h"
#include "tests/game/level/LevelFixture.h"

namespace ff::test {
namespace {

// A level run with real passengers: each stands in its own pick-up area along x, with a body the taxi seats
// and walks out again. The test taxi gets doors, seats and camera points so boarding runs as in a vehicle
// template.
class RunPhaseRun : public LevelFixture {
 protected:
  // Set before LoadRun, which copies it into the level template.
  int passengers = 0;

  // The template has to be registered before the scene load that builds the level, and the taxi
  // exists only after that load, so its doors, seats and camera points come last.
  void LoadRun() {
    RegisterLevels();
    TestLevel def = levels[0];
    int count = passengers;
    // Captures copies, because the engine keeps this function after LoadRun's locals are gone.
    engine.RegisterTemplate("Levels/Level0", [def, count](Engine&) {
      GameObject* root = BuildLevel(0, def);
      for (int i = 0; i < count; ++i) {
        GameObject* p = GameObject::Create("Passenger" + std::to_string(i), &root->transform());
        // Passengers stand at x = -40, -70 and so on. The areas are 6 wide, so the first two span
        // -43 to -37 and -73 to -67, and a taxi stopped at one passenger does not touch the next.
        p->transform().SetLocalPosition({-40.0f - 30.0f * i, 0, 0});
        p->Add<BoxCollider>(Vec3(6, 4, 6))->SetTrigger(true);
        GameObject* body = GameObject::Create("Body", &p->transform());
        body->transform().SetLocalPosition({2, 0, 0});
        GameObject::Create("Look", &body->transform());
        auto* pc = p->Add<PassengerController>();
        pc->passengerAnim = body->Add<Animator>();
        pc->p_ExitMoveSpeed = 20;
      }
      return root;
    });
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    engine.RunFrames(2);
    PlayerController& taxi = Taxi();
    Transform& car = Car().transform();
    // The points are children of the car with local positions, so they travel with it whenever
    // StopAt moves it.
    auto point = [&](const std::string& name, const Vec3& at) {
      GameObject* o = GameObject::Create(name, &car);
      o->transform().SetLocalPosition(at);
      return Ref<Transform>(&o->transform());
    };
    taxi.p_EnterPoints = {point("DoorL", {-1, 0, 0}), point("DoorR", {1, 0, 0})};
    taxi.p_SitPoints = {point("SeatL", {-0.4f, 0, 0}), point("SeatR", {0.4f, 0, 0}),
                        point("SeatM", {0, 0, 0})};
    // The camera already stands at its points: the passenger runs at once.
    taxi.driveCamera = point("Camera", {0, 2, -5});
    taxi.camPoints = {point("View0", {0, 2, -5}), point("View1", {0, 2, -5}), point("View2", {0, 2, -5})};
    taxi.p_MoveSpeed = 20;
  }

  // Looked up through the manager on each call, since every case loads a new scene with a new
  // taxi.
  PlayerController& Taxi() { return *Manager().currentPlayer->gameObject().Get<PlayerController>(); }
  GameObject& Car() { return Manager().currentPlayer->gameObject(); }
  std::vector<PassengerController*> Waiting() { return engine.FindAll<PassengerController>(); }

  // Puts the taxi at rest on a point.
  void StopAt(const Vec3& at) {
    Car().transform().SetPositionAndRotation(at + Vec3(0, 0.5f, 0), Quat());
    Car().Get<Rigidbody>()->SetVelocity(Vec3::Zero());
  }
  // Waits only for the trigger, not for the seating, so that the table can still see the Boarding
  // phase. Seat does the rest of the wait.
  void PickUp(int i) {
    PassengerController* p = Waiting()[i];
    StopAt(p->transform().Position());
    ASSERT_TRUE(RunUntil([&] { return p->PassengerTriggered(); }, 1))
        << "passenger " << i << " not picked up";
  }
  // Takes the total aboard, not a passenger's index: after the second pick-up it waits for 2.
  void Seat(int seated) {
    ASSERT_TRUE(RunUntil([&] { return Taxi().passengersInTaxi == seated; }, 5)) << "not seated";
  }
  // The taxi decides whose turn it is, so the passenger is read from its dropping index and taken
  // to that passenger's own zone.
  void DropCurrent() {
    PassengerController* p = Taxi().currentPassengers[Taxi().droppingPassengerIndex];
    ASSERT_TRUE(p && p->p_DropLocation);
    StopAt(p->p_DropLocation->transform().Position());
    ASSERT_TRUE(RunUntil([&] { return p->ExitDone(); }, 10)) << "exit did not end";
  }
};

struct Step {
  const char* what;
  std::function<void()> act;
  RunPhase expected;
};

struct RunCase {
  const char* name;
  TestLevel level;
  int passengers;
  RunPhase atStart;
  std::vector<Step> steps;
};

TEST_F(RunPhaseRun, ThePhaseFollowsTheRunAndEndedIsFinal) {
  auto start = [this] { Manager().EnableEnemies(); };
  // Returns a step with the index stored inside it, as the table needs functions without
  // arguments.
  auto pick = [this](int i) { return [this, i] { PickUp(i); }; };
  auto seat = [this](int n) { return [this, n] { Seat(n); }; };
  auto drop = [this] { DropCurrent(); };
  auto complete = [this] { Manager().QuestComplete(); };
  auto fail = [this] { Manager().QuestFail(); };
  // Each of these calls could move a live run to another phase; once the run has ended, none may.
  auto lateCalls = [this] {
    Manager().EnableEnemies();
    Taxi().DropPassenger();
    Taxi().PassengerContacted(false, nullptr);
    Manager().EnterPhase(RunPhase::Driving);
  };
  auto stopInSecondZone = [this] {
    StopAt(Manager().CurrentLevel()->dropLocations[1]->transform().Position());
    engine.RunFrames(5);
  };
  // A seating leads back to Driving while someone still waits and to Delivering once all are
  // aboard: with two passengers the first seating gives Driving, with one it gives Delivering at
  // once. A trophy run has no passengers and begins in Delivering. In the boarding failure the
  // seating still finishes, and must not overwrite Ended.
  const RunCase cases[] = {
      {"two passengers delivered",
       {.zones = 2},
       2,
       RunPhase::Instruction,
       {{"start pressed", start, RunPhase::Driving},
        {"first pick-up", pick(0), RunPhase::Boarding},
        {"first seated", seat(1), RunPhase::Driving},
        {"second pick-up", pick(1), RunPhase::Boarding},
        {"everyone aboard", seat(2), RunPhase::Delivering},
        {"first drop: the next delivery starts", drop, RunPhase::Delivering},
        {"last drop completes the level", drop, RunPhase::Ended},
        {"calls after the end", lateCalls, RunPhase::Ended}}},
      {"failure while delivering",
       {.zones = 1},
       1,
       RunPhase::Instruction,
       {{"start pressed", start, RunPhase::Driving},
        {"pick-up", pick(0), RunPhase::Boarding},
        {"aboard", seat(1), RunPhase::Delivering},
        {"failed", fail, RunPhase::Ended},
        {"a completion after the failure", complete, RunPhase::Ended},
        {"calls after the end", lateCalls, RunPhase::Ended}}},
      {"failure while boarding",
       {.zones = 1},
       1,
       RunPhase::Instruction,
       {{"start pressed", start, RunPhase::Driving},
        {"pick-up", pick(0), RunPhase::Boarding},
        {"failed", fail, RunPhase::Ended},
        {"the seating routine ends after the failure", seat(1), RunPhase::Ended}}},
      {"trophy run",
       {.zones = 2, .trophy = true},
       0,
       RunPhase::Delivering,
       {{"start pressed leaves the delivery on", start, RunPhase::Delivering},
        {"stopped in a zone", stopInSecondZone, RunPhase::Ended},
        {"calls after the end", lateCalls, RunPhase::Ended}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    levels[0] = c.level;
    passengers = c.passengers;
    LoadRun();
    // Compares names as strings, so a mismatch prints readable phases and the test does not depend
    // on comparing pointers.
    EXPECT_EQ(RunPhaseName(Manager().Phase()), std::string(RunPhaseName(c.atStart))) << "at the start";
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.what);
      s.act();
      // A failed ASSERT inside a helper leaves only that helper, so the loop has to stop here
      // itself; later steps would run on a broken state.
      if (HasFatalFailure()) return;
      EXPECT_EQ(RunPhaseName(Manager().Phase()), std::string(RunPhaseName(s.expected)));
      EXPECT_EQ(Manager().RunEnded(), s.expected == RunPhase::Ended);
    }
  }
}

}  // namespace
}  // namespace ff::test
