/*
 * Chooses between two sets of sky, ambient and light colours by the stored day flag and writes the
 * chosen one to the active render settings and the light.
 */
#include "game/core/EnvSettings.h"

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/core/GlobalData.h"

namespace ff {

void EnvSettings::SetSettings() {
  const bool day = GlobalData::IsDayTime.Get() == 1;
  if (RenderSettings* scene = RenderSettings::Active()) {
    scene->skyMaterial = day ? daySky : nightSky;
    scene->ambientSkyColor = day ? dayAmbientColor : nightAmbientColor;
  } else {
    Log::Warning("EnvSettings: the scene has no render settings; only the light is set");
  }
  // Set even without render settings; an unset light is skipped.
  if (dLight) dLight->color = day ? dayDLColor : nightDLColor;
}

}  // namespace ff
