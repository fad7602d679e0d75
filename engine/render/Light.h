#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace ff {

// A directional light shining along its object's forward axis. The renderer uses the first active one.
class Light : public Component {
  FF_COMPONENT(Light)
 public:
  Color color = Color::White();
  float intensity = 1.0f;

  static Light* Main();
};

}  // namespace ff
