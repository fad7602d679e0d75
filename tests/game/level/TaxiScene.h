#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "game/level/DropLocation.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "platform/vehicle/CarController.h"

namespace ff::test {

// A level scene made in code: flat ground, the main camera (with the arrow as its first child and the camera
// shake), the overlay with its timer widget, a GameManager and one level with the given zones and passengers.
// The first vehicle of the garage is the taxi. Positions are on the ground (y = 0).
struct LevelPlan {
  std::vector<Vec3> zones;
  std::vector<Vec3> passengers;  // each faces +z
  bool trophy = false;
  Vec3 start{0, 0.3f, 0};
  float startYaw = 0;
};

class TaxiScene : public ::testing::Test {
 protected:
  Engine engine;
  LevelPlan plan;

  void SetUp() override;
  void TearDown() override;

  // Builds and loads the scene for `plan`; runs a few frames so that everything has started.
  void Load(uint64_t seed = 1);

  PlayerController& Taxi() const;
  CarController& Car() const;
  Rigidbody& Body() const;
  std::vector<PassengerController*> Passengers() const;
  Level& TheLevel() const;
  GameManager& Manager() const;
  Transform& MainCamera() const;

  // Puts the taxi at rest at a ground position facing `yaw`.
  void Teleport(const Vec3& ground, float yaw = 0);
  // Runs frames until done() or the simulated seconds are up; true when done() held.
  bool RunUntil(const std::function<bool()>& done, float seconds);
  // Takes the taxi to the passenger's pick-up area and waits for its boarding to end.
  bool Board(PassengerController& p, float lateral = 3.0f);
  // Takes the taxi into the zone of the passenger being delivered and waits until the passenger's exit ends.
  bool Deliver(PassengerController& p);

  // The overlay's countdown ring, the seconds label and the widget.
  float RingFill() const;
  std::string SecondsShown() const;
  bool TimerShown() const;
};

}  // namespace ff::test
