#pragma once
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace ff {

// A coin lying in the world of a bonus level: when the player's vehicle touches its trigger it asks the level
// screens to fly a coin to the counter, then hides itself. While it waits it spins, its body bobs and its
// glow breathes.
class CoinPickup : public Component {
  FF_COMPONENT(CoinPickup)
 public:
  float spinDegreesPerSecond = 120;
  Ref<Transform> body;  // bobs up and down
  Ref<Transform> glow;  // swells and shrinks
  float bobHeight = 0.2f;
  float cyclesPerSecond = 0.8f;
  ParticleSettings burst;  // the coins that fly up where it was collected

  bool Collected() const { return collected_; }

 protected:
  void OnFrame() override;
  void OnTriggerEntered(Collider& other) override;

 private:
  bool collected_ = false;
};

}  // namespace ff
