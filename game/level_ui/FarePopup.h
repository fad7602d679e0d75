#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;
class ParticleEmitter;

// What a ride paid, shown at the taxi: a tag with the amount that rises from above the taxi and fades out,
// and a burst of coins from its roof. The overlay shows it whenever a ride pays into the balance. The tag
// follows the taxi on the screen while it shows, and runs in real time, like the screens' own animations.
class FarePopup : public Component {
  FF_COMPONENT(FarePopup)
 public:
  Ref<GameObject> popup;  // a UI element, placed with its pivot over the taxi
  Ref<Label> fareTxt;
  std::string fareFormat = "+${fare}";
  Ref<ParticleEmitter> burst;  // moved to the taxi and burst there
  int burstCoins = 24;
  float heightAbove = 2.4f;  // metres above the taxi's position
  float seconds = 1.0f;      // shorter than the result fade, so it is gone when the result card opens
  float rise = 90;           // reference pixels the tag rises over its time

  void Show(int fare);
  bool Showing() const { return left_ > 0; }

 protected:
  void OnStarted() override;
  void OnLateFrame() override;

 private:
  void Place();
  float left_ = 0;
};

}  // namespace ff
