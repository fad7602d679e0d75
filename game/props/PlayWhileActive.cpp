/*
 * Calls Play on the object's ParticleEmitter at each enable; without one it does nothing.
 */
#include "game/props/PlayWhileActive.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"

namespace ff {

void PlayWhileActive::OnEnabled() {
  if (auto* e = gameObject().Get<ParticleEmitter>()) e->Play();
}

}  // namespace ff
