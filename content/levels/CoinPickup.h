#pragma once
#include "engine/scene/Component.h"

namespace ff {

// A coin lying in the world of a bonus level: when the player's vehicle touches its trigger it asks the level
// screens to fly a coin to the counter, then hides itself. It spins slowly while it waits.
class CoinPickup : public Component {
  FF_COMPONENT(CoinPickup)
 public:
  float spinDegreesPerSecond = 120;

  bool Collected() const { return collected_; }

 protected:
  void OnFrame() override;
  void OnTriggerEntered(Collider& other) override;

 private:
  bool collected_ = false;
};

}  // namespace ff
