#include "game/core/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GlobalData.h"

namespace ff {

SoundManager::SoundManager() {
  RegisterOperation("PlayClick", [this] { PlaySFX(click_clip); });
}

void SoundManager::OnCreated() {
  if (!ins) ins = this;
  Source = gameObject().FindInChildren<AudioSource>(true);
  if (!Source) {
    Log::Warning("SoundManager \"" + gameObject().Name() + "\" has no audio source");
    return;
  }
  // The music plays at the player's stored volume from the start, not only once a settings panel has opened.
  Source->SetVolume(GlobalData::musicVolume);
}

void SoundManager::OnDestroyed() {
  if (ins.get() == this) ins.reset();
}

void SoundManager::PlaySFX(std::shared_ptr<AudioClip> audioClip) {
  if (Source) Source->PlayOneShot(std::move(audioClip), GlobalData::sfxVolume);
}

void SoundManager::SetBGSound(std::shared_ptr<AudioClip> audioClip) {
  if (!Source) return;
  Source->clip = std::move(audioClip);
  Source->Play();
}

}  // namespace ff
