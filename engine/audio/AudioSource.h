#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/Component.h"

namespace ff {

class AudioClip;

// Plays sounds of a scene object through the engine's audio backend: its own clip (Play, Pause, Resume, Stop,
// optionally looping) and, over it, any number of one-shots. A one-shot plays at volumeScale x the source's
// volume, and follows later changes of the source's volume the same way.
//
// With playOnStart the source plays its clip whenever it is switched on (first activation included).
// Switching the source off or destroying it stops everything it plays.
class AudioSource : public Component {
  FF_COMPONENT(AudioSource)
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnStart = false;
  bool mute = false;

  float Volume() const { return volume_; }
  // Clamped to [0, 1].
  void SetVolume(float v);

  // Plays the clip from its beginning (restarting it if it was playing).
  void Play();
  void Pause();
  void Resume();
  void Stop();
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  // Plays another clip once over the current sound. A null clip is ignored.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  int PlayingOneShots() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  struct OneShot {
    AudioBackend::VoiceId voice;
    float scale;
  };
  AudioBackend* CurrentBackend();
  float Audible(float v) const { return mute ? 0 : v; }
  void Prune();
  float volume_ = 1;
  AudioBackend::VoiceId voice_ = 0;
  int generation_ = -1;
  bool paused_ = false;
  std::vector<OneShot> oneShots_;
};

}  // namespace ff
