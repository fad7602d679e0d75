#pragma once
#include <memory>
#include <string>

namespace ff {

class AudioClip;

// What a voice plays: one clip at a volume (0..1), once or looping. oneShot marks sounds played over a
// source's own clip; source is the name of the object that asked, for logs and tests.
struct AudioPlay {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool oneShot = false;
  std::string source;
};

// The sound output of the engine. Voices are numbered from 1; 0 means none (a voice that could not start).
// A voice that has played to its end (and does not loop) reports not playing.
class AudioBackend {
 public:
  using VoiceId = int;
  virtual ~AudioBackend() = default;
  virtual VoiceId Start(const AudioPlay& play) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Called once per frame with the real time passed.
  virtual void Update(double /*unscaledDt*/) {}
};

}  // namespace ff
