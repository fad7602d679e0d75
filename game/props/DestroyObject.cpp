/*
 * Schedules the destruction of its own object whenever it is enabled.
 */
#include "game/props/DestroyObject.h"

#include "engine/scene/Engine.h"

namespace ff {

void DestroyObject::OnEnabled() {
  Engine::Current().Destroy(&gameObject(), duration);
}

}  // namespace ff
