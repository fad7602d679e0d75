#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
union SDL_Event;

namespace ff {

class AudioClip;

// Sound output through SDL2_mixer: every voice (a source's own clip or a one-shot over it) plays on a mixer
// channel of its own, at the voice's volume. Clips are converted once to the device's format and kept while
// they live.
//
// When the sound device goes away (SDL's device-removed event: a sound server restart, headphones pulled),
// the backend logs it, closes the mixer and plays on in silence: one-shots do not start, looping voices are
// kept with their volume and pause. It tries the device again a second after the loss, then every few
// seconds and whenever SDL reports a device added; once it opens, the looping voices play again under the
// same voice ids.
//
//   if (auto sdl = SdlMixerAudioBackend::Open()) AudioSystem::Of(engine).SetBackend(std::move(sdl));
class SdlMixerAudioBackend : public AudioBackend {
 public:
  // Opens the default sound device. When none opens, it logs one line and retries with SDL's dummy driver
  // (silent, but timed like a real device); nullptr only when even that fails.
  static std::unique_ptr<SdlMixerAudioBackend> Open();
  ~SdlMixerAudioBackend() override;

  VoiceId Start(const AudioPlay& play) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void Update(double unscaledDt) override;

  // The name of the SDL audio driver in use ("dummy" for the silent one), and whether it is the fallback.
  const std::string& DriverName() const { return driver_; }
  bool IsFallback() const { return fallback_; }
  int DeviceRate() const { return rate_; }
  // False while the device is gone and sound is silent.
  bool DeviceOpen() const { return open_; }
  // Seconds between tries to reopen a lost device.
  static constexpr double kFirstRetry = 1.0, kRetryEvery = 3.0;

 private:
  SdlMixerAudioBackend() = default;
  struct Converted {
    std::weak_ptr<const AudioClip> clip;
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  // A looping voice, kept so that it plays again when a lost device comes back.
  struct Kept {
    AudioPlay play;
    bool paused = false;
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  int StartOnChannel(const AudioPlay& play, VoiceId id);
  void LoseDevice();
  bool ReopenDevice();
  void FreeChunks();
  void ReadSpec();
  static int WatchEvents(void* self, SDL_Event* e);
  int ChannelOf(VoiceId voice) const;

  std::string driver_;
  bool fallback_ = false;
  int rate_ = 44100;
  unsigned short format_ = 0;
  int channels_ = 2;
  int mixChannels_ = 32;
  VoiceId nextVoice_ = 1;
  bool ChunkInUse(const Mix_Chunk* chunk) const;

  std::map<const AudioClip*, Converted> chunks_;
  // Chunks of dead clips whose address a new clip took while a channel still played them; freed once silent.
  std::vector<Converted> retired_;
  std::vector<VoiceId> channelVoice_;  // the voice each mixer channel plays (0 = none)
  std::map<VoiceId, Kept> looping_;
  bool open_ = true;
  double sinceLoss_ = 0, nextTry_ = 0;
  // Set by SDL's event watch, which may run on another thread.
  std::atomic<bool> removed_{false}, added_{false};
};

}  // namespace ff
