/*
 * Turns a component's play, pause and volume calls into requests on the engine's current audio
 * backend. The source holds only voice numbers, one for its own clip and a list for one-shots, and
 * these mean something only to the backend that issued them. Methods therefore call CurrentBackend
 * before they use a number, which forgets all of them once the backend has been replaced.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"

namespace ff {

AudioBackend* AudioSource::CurrentBackend() {
  AudioSystem& sys = AudioSystem::Of(gameObject().engine());
  // generation_ starts at -1 and the system counts from 0, so the first call also takes this
  // branch.
  if (generation_ != sys.Generation()) {
    // Voices of a replaced backend are gone.
    voice_ = 0;
    oneShots_.clear();
    paused_ = false;
    generation_ = sys.Generation();
  }
  return &sys.Backend();
}

void AudioSource::Prune() {
  AudioBackend* b = CurrentBackend();
  // A paused voice may report not playing, so nothing is dropped while the source is paused;
  // otherwise Resume would lose its one-shots.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](const OneShot& o) { return !paused_ && !b->IsPlaying(o.voice); }),
                  oneShots_.end());
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  AudioBackend* b = CurrentBackend();
  if (voice_) b->SetVolume(voice_, Audible(volume_));
  // Each one-shot keeps its own scale, not the product: scale 0.5 at volume 0.8 plays at 0.4, and
  // at volume 0.4 becomes 0.2.
  for (const OneShot& o : oneShots_) b->SetVolume(o.voice, Audible(o.scale * volume_));
}

void AudioSource::Play() {
  AudioBackend* b = CurrentBackend();
  if (voice_) b->Stop(voice_);
  voice_ = 0;
  paused_ = false;
  if (!clip) return;
  voice_ = b->Start({clip, Audible(volume_), loop, false, gameObject().Name()});
}

void AudioSource::Pause() {
  AudioBackend* b = CurrentBackend();
  if (paused_) return;
  // Has to come before paused_ is set, because Prune removes nothing after that.
  Prune();
  if (voice_) b->SetPaused(voice_, true);
  for (const OneShot& o : oneShots_) b->SetPaused(o.voice, true);
  paused_ = true;
}

void AudioSource::Resume() {
  AudioBackend* b = CurrentBackend();
  if (!paused_) return;
  paused_ = false;
  if (voice_) b->SetPaused(voice_, false);
  for (const OneShot& o : oneShots_) b->SetPaused(o.voice, false);
}

void AudioSource::Stop() {
  // With no voices held there is nothing to stop, so the audio system is not looked up, or
  // created, just for this.
  if (!voice_ && oneShots_.empty()) {
    paused_ = false;
    return;
  }
  AudioBackend* b = CurrentBackend();
  if (voice_) b->Stop(voice_);
  for (const OneShot& o : oneShots_) b->Stop(o.voice);
  voice_ = 0;
  oneShots_.clear();
  paused_ = false;
}

bool AudioSource::IsPlaying() const {
  auto* self = const_cast<AudioSource*>(this);
  AudioBackend* b = self->CurrentBackend();
  return voice_ && !paused_ && b->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  AudioBackend* b = CurrentBackend();
  Prune();
  float scale = std::max(0.0f, volumeScale);
  AudioBackend::VoiceId id =
      b->Start({std::move(oneShot), Audible(scale * volume_), false, true, gameObject().Name()});
  // Voice 0 means the backend could not start the sound, so there is nothing to track.
  if (id) oneShots_.push_back({id, scale});
}

int AudioSource::PlayingOneShots() const {
  const_cast<AudioSource*>(this)->Prune();
  return static_cast<int>(oneShots_.size());
}

void AudioSource::OnEnabled() {
  if (playOnStart) Play();
}

void AudioSource::OnDisabled() {
  Stop();
}

void AudioSource::OnDestroyed() {
  Stop();
}

}  // namespace ff
