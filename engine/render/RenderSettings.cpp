/*
 * Looks up the current engine's RenderSettings and supplies one shared, immutable default set,
 * built on first use.
 */
#include "engine/render/RenderSettings.h"

#include "engine/scene/Engine.h"

namespace ff {

RenderSettings* RenderSettings::Active() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindFirst<RenderSettings>(true) : nullptr;
}

const RenderSettings& RenderSettings::Defaults() {
  static const RenderSettings d;
  return d;
}

}  // namespace ff
