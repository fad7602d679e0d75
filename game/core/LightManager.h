#pragma once
#include "engine/scene/Component.h"

namespace ff {

// Marks the kind of crossroad a set of lights stands at. Designers set the flags; nothing reads them yet.
class LightManager : public Component {
  FF_COMPONENT(LightManager)
 public:
  bool TCrossroad = false;
  bool standardCrossroad = false;
};

}  // namespace ff
