#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

// The card that asks the player to hold the phone sideways: switched on while the window is taller than wide
// and off as soon as it is wider again. It sits on a canvas above every screen and the ads' banners, and
// its backdrop takes every touch, so nothing beneath it can be played. (A running level pauses itself in the
// same case: PauseControl.)
class TurnPhoneCard : public Component {
  FF_COMPONENT(TurnPhoneCard)
 public:
  Ref<GameObject> card;

  bool Showing() const;

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void Follow();
};

}  // namespace ff
