/*
 * Turns a ground path and the car's state into steering, throttle and handbrake, one step at a
 * time. Each step first moves the car's place on the path forward; the aim point and the speed
 * limit are then both worked out from that place, so the projection has to come before them.
 * Heights are ignored.
 */
#include "app/autopilot/RouteFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace ff {

namespace {

float Ground(const Vec3& a, const Vec3& b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

Vec3 Flat(const Vec3& v) {
  return Vec3(v.x, 0, v.z);
}

// Turn between two directions on the ground, degrees 0..180.
float TurnDeg(const Vec3& a, const Vec3& b) {
  Vec3 u = Flat(a).Normalized(), v = Flat(b).Normalized();
  return std::acos(Mathf::Clamp(Vec3::Dot(u, v), -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

}  // namespace

void RouteFollower::SetPath(std::vector<Vec3> path) {
  path_.clear();
  // Points within 5 cm of the last one kept are dropped, so every segment has a length to divide
  // by and a direction.
  for (const Vec3& p : path)
    if (path_.empty() || Ground(p, path_.back()) > 0.05f) path_.push_back(Vec3(p.x, 0, p.z));
  seg_ = 0;
  segT_ = 0;
  remaining_ = 0;
  for (size_t i = 1; i < path_.size(); ++i) remaining_ += Ground(path_[i - 1], path_[i]);
}

void RouteFollower::Project(const Vec3& p) {
  // Look a few segments ahead only, so a path that comes back near itself is followed in order.
  float best = 1e30f;
  size_t bestSeg = seg_;
  float bestT = segT_;
  for (size_t i = seg_; i + 1 < path_.size() && i < seg_ + 3; ++i) {
    const Vec3& a = path_[i];
    const Vec3& b = path_[i + 1];
    float dx = b.x - a.x, dz = b.z - a.z;
    float len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0.0f;
    t = Mathf::Clamp01(t);
    float d = Ground(p, Vec3(a.x + dx * t, 0, a.z + dz * t));
    if (d < best - 1e-4f) {
      best = d;
      bestSeg = i;
      bestT = t;
    }
  }
  // Progress never runs backward, even when the car reverses, so bends already passed are not
  // planned for again.
  if (bestSeg < seg_ || (bestSeg == seg_ && bestT < segT_)) {
    bestSeg = seg_;
    bestT = segT_;
  }
  seg_ = bestSeg;
  segT_ = bestT;
  offset_ = best;
  remaining_ = (1 - segT_) * Ground(path_[seg_], path_[seg_ + 1]);
  for (size_t i = seg_ + 1; i + 1 < path_.size(); ++i) remaining_ += Ground(path_[i], path_[i + 1]);
}

// Uses up the distance segment by segment from the car's place: with 3 m left on this one, 5 m
// ahead is 2 m into the next.
Vec3 RouteFollower::PointAhead(float distance) const {
  Vec3 a = path_[seg_], b = path_[seg_ + 1];
  Vec3 here = a + (b - a) * segT_;
  float left = distance;
  Vec3 from = here;
  for (size_t i = seg_; i + 1 < path_.size(); ++i) {
    Vec3 to = path_[i + 1];
    float len = Ground(from, to);
    if (len >= left) return from + (to - from) * (left / std::max(len, 1e-6f));
    left -= len;
    from = to;
  }
  // Past the end: carry on along the last segment's direction.
  Vec3 dir = Flat(path_.back() - path_[path_.size() - 2]).Normalized();
  return path_.back() + dir * left;
}

float RouteFollower::AllowedKmh() const {
  float allowed = cruiseKmh;
  // The stop at the end (or the speed to pass it at).
  float endV = endKmh / 3.6f;
  // Speed from which stopDecel reaches endKmh 0.3 m before the end: with 10.3 m left and a stop
  // there, sqrt(2 * 2.6 * 10) = 7.2 m/s, about 26 km/h.
  float stopV = std::sqrt(endV * endV + 2 * stopDecel * std::max(0.0f, remaining_ - 0.3f)) * 3.6f;
  // When stopping, the 4 km/h floor keeps the car rolling until 0.6 m are left.
  allowed = std::min(allowed, std::max(stopV, endKmh > 0 ? endKmh : (remaining_ > 0.6f ? 4.0f : 0.0f)));
  // Each bend ahead within reach.
  float dist = (1 - segT_) * Ground(path_[seg_], path_[seg_ + 1]);
  for (size_t k = seg_ + 1; k + 1 < path_.size() && dist < 120; ++k) {
    float turn = TurnDeg(path_[k] - path_[k - 1], path_[k + 1] - path_[k]);
    if (turn > 8) {
      // With the default speeds a 90 degree bend gives 26 km/h and a 45 degree one 47; the clamp
      // stops sharper turns at 20.8.
      float bendV =
          Mathf::Clamp(cruiseKmh - (cruiseKmh - bendKmh) * (turn / 90.0f), bendKmh * 0.8f, cruiseKmh);
      float v = std::sqrt((bendV / 3.6f) * (bendV / 3.6f) + 2 * brakeDecel * std::max(0.0f, dist - 2)) * 3.6f;
      allowed = std::min(allowed, v);
    }
    dist += Ground(path_[k], path_[k + 1]);
  }
  return allowed;
}

DriveCommand RouteFollower::Step(const CarState& car) {
  DriveCommand cmd;
  if (!HasPath()) {
    cmd.handbrake = std::fabs(car.forwardKmh) < 3 ? 1.0f : 0.0f;
    cmd.throttle = car.forwardKmh > 2 ? -1.0f : 0.0f;
    targetKmh_ = 0;
    return cmd;
  }
  Project(car.position);
  const float speed = std::fabs(car.forwardKmh);
  const Vec3 fwd = Flat(car.forward).Normalized();
  const Vec3 right(fwd.z, 0, -fwd.x);

  // Overshot a stop by a little: back up straight onto it.
  Vec3 toGoal = Flat(path_.back() - car.position);
  float goalAhead = Vec3::Dot(toGoal, fwd);
  // The recorded place cannot move back, so remaining_ stays small while reversing, and this
  // branch holds until the goal is no more than 0.8 m behind.
  if (remaining_ < 0.6f && goalAhead < -0.8f && toGoal.Length() < 10) {
    targetKmh_ = -5;
    cmd.throttle = car.forwardKmh > -5 ? -0.5f : 0.0f;
    return cmd;
  }

  float look = Mathf::Clamp(4.0f + 0.35f * speed / 3.6f * 2.0f, 5.0f, 14.0f);
  Vec3 aim = PointAhead(look) - car.position;
  aim.y = 0;
  float alpha = std::atan2(Vec3::Dot(aim, right), Vec3::Dot(aim, fwd));
  float dist = std::max(aim.Length(), 1.0f);
  // Wheel angle of the arc through the aim point: 30 degrees off at 5 m needs about 27.5 degrees,
  // which is 0.86 of the 32 degree lock at standstill.
  float delta = std::atan(2 * wheelbase * std::sin(alpha) / dist) * Mathf::Rad2Deg;
  float lock = Mathf::LerpUnclamped(maxSteerDeg, highSpeedSteerDeg, Mathf::Clamp01(speed / topSpeedKmh));
  cmd.steer = Mathf::Clamp(delta / lock, -1.0f, 1.0f);

  targetKmh_ = AllowedKmh();
  // Far off the path's direction (a sharp turn at low speed): creep.
  if (std::fabs(alpha) > 1.2f) targetKmh_ = std::min(targetKmh_, 12.0f);
  float err = targetKmh_ - car.forwardKmh;
  if (targetKmh_ <= 0.01f) {
    cmd.throttle = car.forwardKmh > 1.5f ? -1.0f : 0.0f;
    if (car.forwardKmh < 4) cmd.handbrake = 1;
  } else if (err > 0) {
    cmd.throttle = Mathf::Clamp(err / 6.0f, 0.0f, 1.0f);
  } else {
    cmd.throttle = Mathf::Clamp(err / 5.0f, -1.0f, 0.0f);
    // Never so hard that the car starts to reverse.
    if (car.forwardKmh < 2) cmd.throttle = 0;
  }
  return cmd;
}

}  // namespace ff
