#pragma once
#include <vector>

#include "engine/core/Vec3.h"

namespace ff {

// What a driver does with the controls: the values of the axes "Horizontal", "Vertical" and "Handbrake".
struct DriveCommand {
  float steer = 0;     // -1 full left .. 1 full right
  float throttle = 0;  // 1 full throttle, negative brakes (and reverses once stopped)
  float handbrake = 0;
};

// What a driver sees of its car.
struct CarState {
  Vec3 position;
  Vec3 forward{0, 0, 1};
  float forwardKmh = 0;  // along the car's heading, negative when reversing
};

// Drives along a path on the ground: steers at a point ahead on the path (pure pursuit), keeps a speed that
// lets it slow down for each bend in time, and comes to rest at the path's end.
class RouteFollower {
 public:
  float cruiseKmh = 68;
  float bendKmh = 26;       // speed through a right-angle bend
  float brakeDecel = 5.0f;  // m/s^2 planned for slowing before bends
  float stopDecel = 2.6f;   // m/s^2 planned for the final stop
  float wheelbase = 2.6f;
  float maxSteerDeg = 32;  // the car's lock at standstill and at top speed
  float highSpeedSteerDeg = 12;
  float topSpeedKmh = 120;
  // Speed at the end of the path: 0 stops there, more drives through it.
  float endKmh = 0;

  void SetPath(std::vector<Vec3> path);
  void Clear() { path_.clear(); }
  bool HasPath() const { return path_.size() >= 2; }
  const std::vector<Vec3>& Path() const { return path_; }
  const Vec3& Goal() const { return path_.back(); }

  // Distance left along the path from the car's place on it (after the last Step).
  float Remaining() const { return remaining_; }
  // Ground distance from the car to the nearest point of the path (after the last Step).
  float Offset() const { return offset_; }
  // Speed the follower wanted in the last Step, km/h.
  float TargetKmh() const { return targetKmh_; }

  DriveCommand Step(const CarState& car);

 private:
  void Project(const Vec3& p);
  Vec3 PointAhead(float distance) const;
  float AllowedKmh() const;

  std::vector<Vec3> path_;
  size_t seg_ = 0;  // segment the car is on
  float segT_ = 0;  // 0..1 along it
  float remaining_ = 0;
  float offset_ = 0;
  float targetKmh_ = 0;
};

}  // namespace ff
