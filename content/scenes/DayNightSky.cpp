#include "content/scenes/DayNightSky.h"

#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/core/GlobalData.h"

namespace ff {

void DayNightSky::Apply() {
  isDay_ = GlobalData::IsDayTime.Get() == 1;
  const Look& look = isDay_ ? day : night;
  if (settings) {
    settings->skyMaterial = look.sky;
    settings->ambientSkyColor = look.ambient;
    settings->fogColor = look.fog;
  }
  if (sun) sun->color = look.light;
}

}  // namespace ff
