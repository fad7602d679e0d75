#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "platform/vehicle/CarTuning.h"

namespace ff {

class CarController;
class Rigidbody;

// How far the four stats of a vehicle change the way it drives. A stat at `lowest` (the lowest value a
// vehicle starts with) changes nothing; at `highest` (where upgrading ends) a stat has its full effect; in
// between the effect grows in proportion. Every gain is a share added to what the vehicle has without it.
struct StatEffects {
  int lowest = 40;
  int highest = 150;
  float topSpeedGain = 0.15f;  // attack speed: top speed
  float torqueGain = 0.3f;     // attack speed: motor torque, so acceleration
  float steerGain = 0.25f;     // damage: steering lock at every speed and how fast the wheels turn
  float crashKeep = 0.6f;      // health: share of the speed along a wall or prop that a crash takes away
                               // and the taxi gets back at once
  float reachGain = 0.2f;      // range: width and length of a passenger's pick-up area

  // The share of the full effect that a stat value gives, 0 to 1.
  float Share(int stat) const;
  // The tuning a vehicle drives with at these stats.
  CarTuning Apply(const CarTuning& base, int damage, int attackSpeed) const;
  // The factor a pick-up area grows by at this range stat.
  float ReachScale(int range) const;
  // Velocity of a car that had `before` at the start of the physics step in which it hit something whose
  // contact normal is `normal` and now has `after`: the speed lost along the surface is given back by
  // `share` (the share of crashKeep the health stat gives); what it lost against the surface stays lost.
  static Vec3 AfterCrash(const Vec3& before, const Vec3& after, const Vec3& normal, float share);
};

// On the player's vehicle: applies the selected vehicle's stats (the values the result screens show) to its
// car controller when the run starts, and gives back part of the speed a glancing crash takes. Passengers
// ask it how much wider their pick-up areas are.
class DrivingStats : public Component {
  FF_COMPONENT(DrivingStats)
 public:
  StatEffects effects;

  // The selected vehicle's stats when the vehicle was placed.
  int Health() const { return health_; }
  int Damage() const { return damage_; }
  int AttackSpeed() const { return attackSpeed_; }
  int Range() const { return range_; }
  float ReachScale() const { return effects.ReachScale(range_); }

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnPhysicsStep() override;
  void OnCollisionBegan(const Collision& collision) override;

 private:
  Ref<CarController> car_;
  Ref<Rigidbody> body_;
  int health_ = 0, damage_ = 0, attackSpeed_ = 0, range_ = 0;
  Vec3 stepStartVelocity_;
  bool crashedThisStep_ = false;
};

}  // namespace ff
