#pragma once
#include "engine/scene/Component.h"

namespace ff {

// Removes its object `duration` seconds of game time after it is switched on (a one-off effect).
class DestroyObject : public Component {
  FF_COMPONENT(DestroyObject)
 public:
  float duration = 2;

 protected:
  void OnEnabled() override;
};

}  // namespace ff
