#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Light;
class Material;

// Applies the player's day or night choice to the scene when it starts: the stored "IsDayTime" exactly 1
// picks the day set, any other value (or none) the night set. Of the scene's look it sets only the sky
// material, the ambient sky colour and the colour of the main directional light; fog, light intensity and
// direction stay as the scene made them.
class EnvSettings : public Component {
  FF_COMPONENT(EnvSettings)
 public:
  Ref<Light> dLight;
  std::shared_ptr<Material> daySky;
  Color dayAmbientColor;
  Color dayDLColor;
  std::shared_ptr<Material> nightSky;
  Color nightAmbientColor;
  Color nightDLColor;

  void SetSettings();

 protected:
  void OnStarted() override { SetSettings(); }
};

}  // namespace ff
