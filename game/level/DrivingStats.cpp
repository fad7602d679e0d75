/*
 * Turns four stored stats into driving changes. They are read once at creation; two of them scale
 * the car's tuning at start, and range scales pick-up areas on request. Health acts in crashes:
 * each physics step records the velocity, and a collision compares it with the current one to
 * return part of the loss.
 */
#include "game/level/DrivingStats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/core/GlobalData.h"
#include "platform/vehicle/CarController.h"

namespace ff {

namespace {

// Contacts whose normal rises more steeply than this (the ground, a kerb's top) are no crash.
constexpr float kSteepestWall = 0.7f;

Vec3 Flat(const Vec3& v) {
  return {v.x, 0, v.z};
}

}  // namespace

float StatEffects::Share(int stat) const {
  // Keeps the division below from a zero or negative span: the stat then has full effect or none.
  if (highest <= lowest) return stat >= highest ? 1.0f : 0.0f;
  // With the default limits 40 and 150, a stat of 95 gives 55 / 110 = 0.5.
  return Mathf::Clamp01(static_cast<float>(stat - lowest) / static_cast<float>(highest - lowest));
}

CarTuning StatEffects::Apply(const CarTuning& base, int damage, int attackSpeed) const {
  CarTuning t = base;
  const float speed = Share(attackSpeed), steer = Share(damage);
  t.topSpeed *= 1 + topSpeedGain * speed;
  t.motorTorque *= 1 + torqueGain * speed;
  t.maxSteerAngle *= 1 + steerGain * steer;
  t.highSpeedSteerAngle *= 1 + steerGain * steer;
  t.steerSpeed *= 1 + steerGain * steer;
  return t;
}

float StatEffects::ReachScale(int range) const {
  return 1 + reachGain * Share(range);
}

Vec3 StatEffects::AfterCrash(const Vec3& before, const Vec3& after, const Vec3& normal, float share) {
  Vec3 n = Flat(normal);
  if (share <= 0 || std::fabs(normal.y) > kSteepestWall || n.SqrLength() < 1e-6f) return after;
  n = n.Normalized();
  // Drops the part along the normal. With normal (1, 0, 0), before (10, 0, 20), after (0, 0, 10)
  // and share 0.5, the loss along the wall is (0, 0, 10), so the result is (0, 0, 15).
  auto along = [&](const Vec3& v) { return Flat(v) - n * Vec3::Dot(Flat(v), n); };
  const Vec3 was = along(before), is = along(after);
  if (is.SqrLength() >= was.SqrLength()) return after;
  // A blend of the two, so the taxi never leaves faster along the surface than it arrived.
  const Vec3 back = (was - is) * std::min(share, 1.0f);
  return after + back;
}

void DrivingStats::OnCreated() {
  // Read when the vehicle is placed, so passengers that start before it see its range.
  health_ = GlobalData::Health;
  damage_ = GlobalData::Damage;
  attackSpeed_ = GlobalData::AttackSpeed;
  range_ = GlobalData::Range;
}

void DrivingStats::OnStarted() {
  car_ = gameObject().Get<CarController>();
  body_ = gameObject().Get<Rigidbody>();
  if (car_) car_->SetTuning(effects.Apply(car_->Tuning(), damage_, attackSpeed_));
}

void DrivingStats::OnPhysicsStep() {
  crashedThisStep_ = false;
  if (body_) stepStartVelocity_ = body_->Velocity();
}

void DrivingStats::OnCollisionBegan(const Collision& collision) {
  if (crashedThisStep_ || !body_ || !car_ || !car_->canControl || collision.contacts.empty()) return;
  const float share = effects.crashKeep * effects.Share(health_);
  const Vec3 now = body_->Velocity();
  const Vec3 kept = StatEffects::AfterCrash(stepStartVelocity_, now, collision.contacts[0].normal, share);
  if ((kept - now).SqrLength() < 1e-6f) return;
  // Set only once speed is given back; another contact in the same step would otherwise return a
  // further share of the same loss.
  crashedThisStep_ = true;
  body_->SetVelocity(kept);
}

}  // namespace ff
