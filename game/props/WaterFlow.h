#pragma once
#include "engine/scene/Component.h"

namespace ff {

class Material;

// Scrolls the main texture of its renderer's own material with game time: the horizontal offset grows by
// ySpeed and the vertical by xSpeed texture sizes per second. One water surface runs at a time: on starting
// it removes the objects of every other WaterFlow in the scene.
class WaterFlow : public Component {
  FF_COMPONENT(WaterFlow)
 public:
  float xSpeed = 0.5f;
  float ySpeed = 0.5f;

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  Material* mat = nullptr;
};

}  // namespace ff
