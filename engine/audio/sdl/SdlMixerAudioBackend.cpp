#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace ff {
namespace {

#ifdef __EMSCRIPTEN__
// A browser calls no frames while its tab is hidden, so the game cannot stop its sound then; the page's own
// notice of it silences the whole output at once and brings it back when the tab shows again. What plays
// afterwards is the game's to decide (a paused level keeps its sounds paused).
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  SDL_PauseAudio(e->hidden ? 1 : 0);
  return EM_FALSE;
}
void SilenceWhileHidden(bool on) {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on ? OnVisibility : nullptr);
}
#else
// A desktop window keeps running its frames when hidden; the game pauses and stops its sound itself.
void SilenceWhileHidden(bool) {}
#endif

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open() {
  bool fallback = false;
  if (!OpenMixer()) {
    std::string why = SDL_GetError();
    // The driver is chosen when the audio subsystem starts, from this hint (or the environment variable).
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool opened = OpenMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) {
      Log::Warning("No sound device (" + why + ") and no silent fallback: sound is off");
      return nullptr;
    }
    Log::Warning("No sound device (" + why + "): sound goes to the silent dummy driver");
    fallback = true;
  }
  std::unique_ptr<SdlMixerAudioBackend> b(new SdlMixerAudioBackend());
  b->fallback_ = fallback;
  const char* drv = SDL_GetCurrentAudioDriver();
  b->driver_ = drv ? drv : "unknown";
  b->ReadSpec();
  SDL_AddEventWatch(&SdlMixerAudioBackend::WatchEvents, b.get());
  SilenceWhileHidden(true);
  return b;
}

void SdlMixerAudioBackend::ReadSpec() {
  int freq = 0, ch = 0;
  Uint16 fmt = 0;
  Mix_QuerySpec(&freq, &fmt, &ch);
  rate_ = freq, format_ = fmt, channels_ = ch;
  mixChannels_ = Mix_AllocateChannels(std::max(32, mixChannels_));
  channelVoice_.assign(size_t(mixChannels_), 0);
}

int SdlMixerAudioBackend::WatchEvents(void* self, SDL_Event* e) {
  auto* b = static_cast<SdlMixerAudioBackend*>(self);
  // Only an opened device is ever reported removed; capture devices are not ours.
  if (e->type == SDL_AUDIODEVICEREMOVED && !e->adevice.iscapture) b->removed_ = true;
  if (e->type == SDL_AUDIODEVICEADDED && !e->adevice.iscapture) b->added_ = true;
  return 1;
}

void SdlMixerAudioBackend::LoseDevice() {
  Log::Warning("The sound device went away (driver " + driver_ +
               "): the game plays on in silence and reopens it when it is back");
  // What was converted for the old device may not suit the next one.
  Mix_HaltChannel(-1);
  FreeChunks();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  channelVoice_.assign(channelVoice_.size(), 0);
  open_ = false;
  sinceLoss_ = 0;
  nextTry_ = kFirstRetry;
  added_ = false;
}

bool SdlMixerAudioBackend::ReopenDevice() {
  if (!OpenMixer()) return false;
  open_ = true;
  const char* drv = SDL_GetCurrentAudioDriver();
  driver_ = drv ? drv : "unknown";
  ReadSpec();
  // Closing the audio subsystem may have ended SDL's event loop, and its watches with it, when nothing else
  // kept it running.
  SDL_DelEventWatch(&SdlMixerAudioBackend::WatchEvents, this);
  SDL_AddEventWatch(&SdlMixerAudioBackend::WatchEvents, this);
  Log::Info("The sound device is back (driver " + driver_ + "): sound plays again");
  for (auto& [id, kept] : looping_) {
    int ch = StartOnChannel(kept.play, id);
    if (ch >= 0 && kept.paused) Mix_Pause(ch);
  }
  return true;
}

void SdlMixerAudioBackend::FreeChunks() {
  for (auto& [k, c] : chunks_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  for (Converted& c : retired_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  retired_.clear();
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  SilenceWhileHidden(false);
  SDL_DelEventWatch(&SdlMixerAudioBackend::WatchEvents, this);
  if (!open_) return;
  Mix_HaltChannel(-1);
  FreeChunks();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = chunks_.find(clip.get());
  if (it != chunks_.end()) {
    if (it->second.clip.lock() == clip) return it->second.chunk;
    // A new clip at a dead clip's address. Freeing the old chunk would cut off a channel still playing it.
    if (ChunkInUse(it->second.chunk))
      retired_.push_back(std::move(it->second));
    else if (it->second.chunk)
      Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
  }
  if (clip->FrameCount() <= 0 || clip->SampleRate() <= 0 || clip->Channels() < 1 || clip->Channels() > 2)
    return nullptr;
  std::vector<int16_t> src = clip->ToS16();
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip->Channels()), clip->SampleRate(), format_,
                        Uint8(channels_), rate_) < 0)
    return nullptr;
  Converted c;
  c.clip = clip;
  size_t srcBytes = src.size() * sizeof(int16_t);
  c.bytes.resize(srcBytes * size_t(std::max(1, cvt.len_mult)));
  std::memcpy(c.bytes.data(), src.data(), srcBytes);
  if (cvt.needed) {
    cvt.len = int(srcBytes);
    cvt.buf = c.bytes.data();
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    // The conversion needs room for its widest step; the chunk keeps only what it plays.
    c.bytes.resize(size_t(cvt.len_cvt));
    c.bytes.shrink_to_fit();
  }
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), Uint32(c.bytes.size()));
  if (!c.chunk) return nullptr;
  Mix_Chunk* chunk = c.chunk;
  chunks_[clip.get()] = std::move(c);
  return chunk;
}

int SdlMixerAudioBackend::ChannelOf(VoiceId voice) const {
  if (voice <= 0) return -1;
  for (size_t i = 0; i < channelVoice_.size(); ++i)
    if (channelVoice_[i] == voice) return int(i);
  return -1;
}

AudioBackend::VoiceId SdlMixerAudioBackend::Start(const AudioPlay& play) {
  if (!play.clip) return 0;
  if (!open_) {
    // Silence: a one-shot is simply not heard; a looping voice waits for the device.
    if (!play.loop) return 0;
    VoiceId id = nextVoice_++;
    looping_[id] = Kept{play, false};
    return id;
  }
  VoiceId id = nextVoice_++;
  if (StartOnChannel(play, id) < 0) return 0;
  if (play.loop) looping_[id] = Kept{play, false};
  return id;
}

int SdlMixerAudioBackend::StartOnChannel(const AudioPlay& play, VoiceId id) {
  Mix_Chunk* chunk = ChunkFor(play.clip);
  if (!chunk) {
    Log::Warning("Sound not played: clip \"" + play.clip->Name() + "\" cannot be converted");
    return -1;
  }
  int ch = Mix_GroupAvailable(-1);
  if (ch < 0) {
    // Every channel busy: grow the mixer rather than drop the sound.
    int n = Mix_AllocateChannels(mixChannels_ * 2);
    if (n > mixChannels_) {
      mixChannels_ = n;
      channelVoice_.resize(size_t(n), 0);
    }
    ch = Mix_GroupAvailable(-1);
  }
  if (ch < 0) return -1;
  Mix_Volume(ch, int(std::lround(std::clamp(play.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (Mix_PlayChannel(ch, chunk, play.loop ? -1 : 0) < 0) return -1;
  channelVoice_[size_t(ch)] = id;
  return ch;
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
  looping_.erase(voice);
  int ch = ChannelOf(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channelVoice_[size_t(ch)] = 0;
}

void SdlMixerAudioBackend::SetPaused(VoiceId voice, bool paused) {
  if (auto it = looping_.find(voice); it != looping_.end()) it->second.paused = paused;
  int ch = ChannelOf(voice);
  if (ch < 0) return;
  if (paused) {
    // The mixer stores the pause time as a tick count where 0 means "not paused"; in the first millisecond
    // after SDL starts a pause would silently not take.
    if (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(ch);
  } else {
    Mix_Resume(ch);
  }
}

void SdlMixerAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (auto it = looping_.find(voice); it != looping_.end()) it->second.play.volume = volume;
  int ch = ChannelOf(voice);
  if (ch >= 0) Mix_Volume(ch, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlMixerAudioBackend::IsPlaying(VoiceId voice) const {
  if (!open_) return looping_.count(voice) > 0;
  int ch = ChannelOf(voice);
  return ch >= 0 && Mix_Playing(ch);
}

void SdlMixerAudioBackend::Update(double unscaledDt) {
  if (open_ && removed_.exchange(false)) LoseDevice();
  if (!open_) {
    sinceLoss_ += unscaledDt;
    if (added_.exchange(false) || sinceLoss_ >= nextTry_) {
      nextTry_ = sinceLoss_ + kRetryEvery;
      if (!ReopenDevice()) return;
    } else {
      return;
    }
  }
  // Channels that finished are free for new voices; clips that died are released when nothing plays them.
  for (size_t i = 0; i < channelVoice_.size(); ++i)
    if (channelVoice_[i] && !Mix_Playing(int(i))) channelVoice_[i] = 0;
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second.clip.expired() && !ChunkInUse(it->second.chunk)) {
      Mix_FreeChunk(it->second.chunk);
      it = chunks_.erase(it);
      continue;
    }
    ++it;
  }
  for (auto it = retired_.begin(); it != retired_.end();) {
    if (ChunkInUse(it->chunk)) {
      ++it;
      continue;
    }
    if (it->chunk) Mix_FreeChunk(it->chunk);
    it = retired_.erase(it);
  }
}

bool SdlMixerAudioBackend::ChunkInUse(const Mix_Chunk* chunk) const {
  for (size_t i = 0; i < channelVoice_.size(); ++i)
    if (channelVoice_[i] && Mix_GetChunk(int(i)) == chunk) return true;
  return false;
}

}  // namespace ff
