/*
 * Checks how a loaded level lays out its zones, places the vehicle, hands out zone indices and
 * recognises an arrival. Every test calls Load before it touches level, taxi or player, because
 * the accessors go through the manager that Load creates. The arrival tests park the taxi on a
 * zone, step frames at a held speed, then read the zone's reached flag, the state of the run and
 * the number of log lines.
 */
#include <algorithm>
#include <set>

#include "game/level/PassengerController.h"
#include "tests/game/level/LevelFixture.h"

namespace ff::test {
namespace {

class LevelLayout : public LevelFixture {
 protected:
  // Each Load builds a new level, so a reference taken from an earlier load must not be used after
  // the next one.
  Level& TheLevel() { return *Manager().CurrentLevel(); }
  GameObject& Taxi() { return Manager().currentPlayer->gameObject(); }
  PlayerController& Player() { return *Taxi().Get<PlayerController>(); }
  CarController& Car() { return *Taxi().Get<CarController>(); }

  // Parks the taxi on a zone and keeps it moving at `kmh` along +x (the body has no gravity or drag).
  void DriveInto(DropLocation& zone, float kmh) {
    Taxi().transform().SetPositionAndRotation(zone.transform().Position() + Vec3(0, 0.5f, 0), Quat());
    // Dividing by 3.6 turns km/h into metres per second: 0.3 km/h is about 0.083.
    Taxi().Get<Rigidbody>()->SetVelocity(Vec3(kmh / 3.6f, 0, 0));
  }
  void Hold(float kmh, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Written again before each frame, so nothing that slowed or pushed the car in the last step
      // carries over. Half a second at 0.3 km/h moves it only about 0.04 units, so it stays well
      // inside the zone.
      Taxi().Get<Rigidbody>()->SetVelocity(Vec3(kmh / 3.6f, 0, 0));
      engine.Frame(1.0f / 60);
    }
  }
};

TEST_F(LevelLayout, ZonesAreCollectedInChildOrderAndHiddenOutsideTrophyLevels) {
  for (bool trophy : {false, true}) {
    SCOPED_TRACE(trophy ? "trophy level" : "normal level");
    levels[0] = {.zones = 3, .trophy = trophy};
    Load();
    Level& level = TheLevel();
    ASSERT_EQ(level.dropLocations.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(level.dropLocations[i]->gameObject().Name(), "Zone" + std::to_string(i));
      EXPECT_EQ(level.dropLocations[i]->gameObject().IsActiveSelf(), trophy);
    }
    EXPECT_EQ(level.FirstLocation(), level.dropLocations[0].get());
  }
}

TEST_F(LevelLayout, VehicleIsPlacedAtTheStartPose) {
  LogCapture log;
  Load();
  Vec3 p = Taxi().transform().Position();
  EXPECT_NEAR(p.x, 3, 1e-3);
  EXPECT_NEAR(p.z, -4, 1e-3);
  EXPECT_TRUE(log.Contains("TestTaxi's Location Set ("));
}

TEST_F(LevelLayout, UniqueRandomIntHandsOutEveryZoneOnceThenRefuses) {
  levels[0] = {.zones = 3};
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    Load();
    // Seeded after Load, so random draws made during loading cannot shift the sequence under test.
    Random::Seed(seed);
    Level& level = TheLevel();
    std::set<int> got;
    // The upper bound is exclusive, so the range holds 0, 1 and 2. A set swallows duplicates, so
    // three draws fill it only if none repeats.
    for (int i = 0; i < 3; ++i) got.insert(level.UniqueRandomInt(0, 3));
    EXPECT_EQ(got, (std::set<int>{0, 1, 2})) << "seed " << seed;
    // A fourth passenger would find no zone left: an error and -1 instead of drawing for ever.
    LogCapture log;
    EXPECT_EQ(level.UniqueRandomInt(0, 3), -1);
    EXPECT_TRUE(log.Contains("no unused index left"));
    // The refused draw must not be recorded: three values went in, and three remain.
    EXPECT_EQ(level.usedValues.size(), 3u);
  }
}

TEST_F(LevelLayout, UniqueRandomIntOnAnEmptyRangeRefuses) {
  Load();
  // Equal bounds are an empty range because the upper one is exclusive; reversed bounds are
  // treated the same way.
  EXPECT_EQ(TheLevel().UniqueRandomInt(0, 0), -1);
  EXPECT_EQ(TheLevel().UniqueRandomInt(3, 1), -1);
}

TEST_F(LevelLayout, ArrivalWaitsUntilTheOccupiedTaxiStandsStill) {
  // Trophy levels keep their zones active, so the taxi can meet one without a passenger being
  // assigned to it.
  levels[0] = {.zones = 2, .trophy = true};
  Load();
  Player().taxiOccupied = true;
  DropLocation& zone = *TheLevel().dropLocations[0];
  DriveInto(zone, 0.3f);
  Hold(0.3f, 30);
  EXPECT_FALSE(zone.LocationReached());
  EXPECT_FALSE(Manager().RunEnded());
  EXPECT_TRUE(Car().canControl);
  // The taxi is still in the zone and only its speed drops. 0.3 km/h for 30 frames was not a stop,
  // while 0.2 km/h is one within 5 frames, so the limit lies between them.
  Hold(0.2f, 5);
  EXPECT_TRUE(zone.LocationReached());
  EXPECT_TRUE(Manager().RunEnded());
  EXPECT_FALSE(Car().canControl);
}

TEST_F(LevelLayout, EmptyTaxiStandingInAZoneCausesNothing) {
  levels[0] = {.zones = 1, .trophy = true};
  Load();
  Player().taxiOccupied = false;
  DropLocation& zone = *TheLevel().dropLocations[0];
  DriveInto(zone, 0);
  // A full second at rest, far longer than the 5 frames in which an occupied taxi arrives, so only
  // the missing passenger holds it back.
  Hold(0, 60);
  EXPECT_FALSE(zone.LocationReached());
  EXPECT_FALSE(Manager().RunEnded());
  EXPECT_TRUE(Car().canControl);
}

TEST_F(LevelLayout, TrophyLevelCompletesThroughTheSecondZoneOnce) {
  levels[0] = {.zones = 3, .trophy = true};
  Load();
  // Starts after Load, so the counts below cover only what the run itself logs.
  LogCapture log;
  Player().taxiOccupied = true;
  // The taxi goes straight to the second of three zones; the first is never visited and must stay
  // unreached. It then stands there for 30 frames, so a completion repeated each frame would show
  // in the counts.
  DropLocation& second = *TheLevel().dropLocations[1];
  DriveInto(second, 0);
  Hold(0, 30);
  EXPECT_TRUE(second.LocationReached());
  EXPECT_FALSE(TheLevel().dropLocations[0]->LocationReached());
  EXPECT_EQ(GlobalData::UnlockedLevels.Get(), 1);
  EXPECT_EQ(log.Count("Trophy Level Complete"), 1);
  EXPECT_EQ(log.Count("Location Reached"), 1);
}

TEST_F(LevelLayout, SecondStopInAReachedZoneCausesNothing) {
  levels[0] = {.zones = 1};
  Load();
  LogCapture log;
  DropLocation& zone = *TheLevel().dropLocations[0];
  GameObject* passenger = GameObject::Create("Passenger");
  auto* pc = passenger->Add<PassengerController>();
  zone.currentPassengerController = pc;
  // A normal level hides its zones at load, so this one has to be switched on before the taxi can
  // trigger it.
  zone.gameObject().SetActive(true);
  Player().taxiOccupied = true;
  DriveInto(zone, 0);
  Hold(0, 10);
  ASSERT_TRUE(zone.LocationReached());
  // The passenger was told to get out (this bare one has no body to walk with, so it says so).
  EXPECT_EQ(log.Count("Passenger Passenger cannot get out: taxi, zone or body missing"), 1);
  // Drive off and stop in the zone again.
  Taxi().transform().SetPosition(Vec3(-200, 0.5f, -200));
  // Frames away from the zone let the overlap end, so the return is a new entry and not the first
  // stop going on.
  Hold(0, 10);
  DriveInto(zone, 0);
  Hold(0, 30);
  // The capture spans both stops, so a total of 1 means that the second added nothing.
  EXPECT_EQ(log.Count("Location Reached"), 1);
  EXPECT_EQ(log.Count("Passenger Passenger cannot get out: taxi, zone or body missing"), 1);
}

TEST_F(LevelLayout, ActivateAIShowsThePoliceContainer) {
  Load();
  // The fixture builds the container active, so it is hidden first to make the effect of
  // ActivateAI visible.
  TheLevel().policeAIContainer->gameObject().SetActive(false);
  TheLevel().ActivateAI();
  EXPECT_TRUE(TheLevel().policeAIContainer->gameObject().IsActiveSelf());
}

TEST_F(LevelLayout, SetNewCamPointIsCallableByName) {
  Load();
  Player().camMoveIndex = 0;
  Player().camMoveSpeed = 2.0f;
  // The method is looked up by a string, so the compiler would not notice a rename; this assertion
  // does. Both fields start at values other than the expected 2 and 0.1, so a call without effect
  // fails too.
  ASSERT_TRUE(Player().CallOperation("SetNewCamPoint"));
  EXPECT_EQ(Player().camMoveIndex, 2);
  EXPECT_FLOAT_EQ(Player().camMoveSpeed, 0.1f);
}

}  // namespace
}  // namespace ff::test
