#pragma once
#include "engine/scene/Component.h"

namespace ff {

// Starts the particle effect on its object each time the object is shown; hiding it ends the effect.
class PlayWhileActive : public Component {
  FF_COMPONENT(PlayWhileActive)
 protected:
  void OnEnabled() override;
};

}  // namespace ff
