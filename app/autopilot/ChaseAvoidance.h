#pragma once
#include <vector>

#include "app/autopilot/RouteFollower.h"
#include "engine/core/Vec3.h"

namespace ff {

class Engine;

// What a driver sees of a car that chases it.
struct ChaserState {
  Vec3 position;
  Vec3 velocity;  // metres per second
};

// Keeps a driver out of the way of chasing cars: a chaser in the lane ahead, or about to cross it, pulls the
// steering away from where it will be. Close to the goal the driver is left alone, so it can stop where it
// planned to.
class ChaseAvoidance {
 public:
  float lookAhead = 40.0f;     // metres ahead in which a chaser is in the way
  float corridor = 6.0f;       // half-width of the lane kept clear, metres
  float maxPull = 0.75f;       // strongest steering pull, in steering units
  float predict = 0.8f;        // seconds ahead at which the chaser's place is judged
  float calmNearGoal = 25.0f;  // metres before the goal where nothing is changed

  // The planned command with the steering pulled away from the chasers in the way. `remaining` is the
  // distance left to the goal.
  DriveCommand Adjust(const CarState& car, const DriveCommand& planned,
                      const std::vector<ChaserState>& chasers, float remaining) const;
  // The police cars of the scene that are chasing (their bodies move freely).
  static std::vector<ChaserState> Chasers(const Engine& engine);

  // The pull of the last Adjust (0 when nothing was in the way).
  float LastPull() const { return lastPull_; }

 private:
  mutable float lastPull_ = 0;
};

}  // namespace ff
