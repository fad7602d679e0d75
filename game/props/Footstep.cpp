/*
 * Filters trigger contacts by tag and plays an audio source looked up once at the start; without a
 * source the foot is silent.
 */
#include "game/props/Footstep.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"

namespace ff {

void Footstep::OnStarted() {
  audioSource = gameObject().Get<AudioSource>();
}

void Footstep::OnTriggerEntered(Collider& other) {
  if (audioSource && other.gameObject().HasTag(GameTags::kGround)) audioSource->Play();
}

}  // namespace ff
