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
  int freq = 0, ch = 0;
  Uint16 fmt = 0;
  Mix_QuerySpec(&freq, &fmt, &ch);
  b->rate_ = freq, b->format_ = fmt, b->channels_ = ch;
  b->mixChannels_ = Mix_AllocateChannels(32);
  b->channelVoice_.assign(size_t(b->mixChannels_), 0);
  SilenceWhileHidden(true);
  return b;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  SilenceWhileHidden(false);
  Mix_HaltChannel(-1);
  for (auto& [k, c] : chunks_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  for (Converted& c : retired_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  retired_.clear();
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
    c.bytes.resize(size_t(cvt.len_cvt));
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
  Mix_Chunk* chunk = ChunkFor(play.clip);
  if (!chunk) {
    Log::Warning("Sound not played: clip \"" + play.clip->Name() + "\" cannot be converted");
    return 0;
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
  if (ch < 0) return 0;
  Mix_Volume(ch, int(std::lround(std::clamp(play.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (Mix_PlayChannel(ch, chunk, play.loop ? -1 : 0) < 0) return 0;
  VoiceId id = nextVoice_++;
  channelVoice_[size_t(ch)] = id;
  return id;
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
  int ch = ChannelOf(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channelVoice_[size_t(ch)] = 0;
}

void SdlMixerAudioBackend::SetPaused(VoiceId voice, bool paused) {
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
  int ch = ChannelOf(voice);
  if (ch >= 0) Mix_Volume(ch, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlMixerAudioBackend::IsPlaying(VoiceId voice) const {
  int ch = ChannelOf(voice);
  return ch >= 0 && Mix_Playing(ch);
}

void SdlMixerAudioBackend::Update(double) {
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
