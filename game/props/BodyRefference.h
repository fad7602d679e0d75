#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class PlayerController;

// Holds a reference from a vehicle's parts to its taxi controller, for designers; nothing reads it.
class BodyRefference : public Component {
  FF_COMPONENT(BodyRefference)
 public:
  Ref<PlayerController> player;
};

}  // namespace ff
