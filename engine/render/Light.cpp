/*
 * Returns the first active enabled light of the current engine, or nullptr without one.
 */
#include "engine/render/Light.h"

#include "engine/scene/Engine.h"

namespace ff {

Light* Light::Main() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  for (Light* l : e->FindAll<Light>())
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace ff
