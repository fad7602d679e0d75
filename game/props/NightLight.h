#pragma once
#include "engine/scene/Component.h"

namespace ff {

// A light that is on by night only (lamp heads, the light they cast on the road, a car's headlight beams):
// when its object joins the scene it stays active exactly when the stored day or night choice is night, as
// the scene's sky is chosen when the scene starts.
class NightLight : public Component {
  FF_COMPONENT(NightLight)
 public:
  // Whether the scene that starts now is lit by night.
  static bool IsNight();

 protected:
  void OnCreated() override;
};

}  // namespace ff
