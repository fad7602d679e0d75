#pragma once
#include "engine/scene/Component.h"

namespace ff {

// Switches its object off `delay` seconds of game time after each time it is switched on (an effect that
// hides itself), through its operation "Disable".
class DisableScript : public Component {
  FF_COMPONENT(DisableScript)
 public:
  float delay = 0;

  DisableScript();
  void Disable();

 protected:
  void OnEnabled() override;
};

}  // namespace ff
