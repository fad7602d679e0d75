#pragma once
#include <cstdint>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

// Keeps a park dinosaur alive: it breathes, sways its neck, head and tail, and now and then ambles to another
// spot within `roam` metres of where it was placed, swinging its legs. The parts it moves are children named
// "Body", "Neck", "Neck/Head", "Tail" and "Leg0".."Leg3"; missing ones are skipped. It draws from its own
// generator, so it never changes the game's random draws.
class DinosaurIdle : public Component {
  FF_COMPONENT(DinosaurIdle)
 public:
  float roam = 5;
  float walkSpeed = 1.0f;  // metres per second
  float turnSpeed = 40;    // degrees per second
  uint32_t seed = 1;

  bool Walking() const { return walking_; }

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  struct Part {
    Ref<Transform> t;
    Quat rest;
    Vec3 restScale;
  };
  float Rand01();
  void PickTarget();
  void Rest(Part& p, const Quat& delta) const;

  Part body_, neck_, head_, tail_, legs_[4];
  Vec3 home_, target_;
  float pending_ = 0;
  float clock_ = 0, phase_ = 0, wait_ = 0, stride_ = 0;
  bool walking_ = false;
  bool legsSwung_ = false;
  uint32_t rng_ = 1;
};

}  // namespace ff
