#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "content/art/ProceduralSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace ff {
namespace {

// Polls until done() holds, giving the mixer's thread time to play; the deadline only guards against a hang,
// so a slow machine waits longer instead of failing.
bool Eventually(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Waits until the voice has played to its end, as the backend's own bookkeeping sees it.
bool PlaysOut(SdlMixerAudioBackend& b, AudioBackend::VoiceId voice) {
  return Eventually([&] {
    b.Update(0.005);
    return !b.IsPlaying(voice);
  });
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

std::shared_ptr<AudioClip> Tone(double seconds, float amplitude = 0.5f) {
  std::vector<int16_t> s(size_t(seconds * 22050));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * 3.14159265 * 440 * double(i) / 22050)));
  return AudioClip::FromS16("tone", 22050, 1, std::move(s));
}

TEST(SdlMixer, OpensTheRequestedDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  LogCapture log;
  auto b = SdlMixerAudioBackend::Open();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->DriverName(), "dummy");
  EXPECT_FALSE(b->IsFallback());
  EXPECT_TRUE(log.Lines().empty());
}

TEST(SdlMixer, NoSoundDeviceFallsBackWithOneLine) {
  ScopedEnv driver("SDL_AUDIODRIVER", "nosuchdriver");
  LogCapture log;
  auto b = SdlMixerAudioBackend::Open();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->IsFallback());
  EXPECT_EQ(b->DriverName(), "dummy");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("No sound device"));
  // The silent device still plays and times sounds.
  auto id = b->Start({Tone(0.2), 1, false, false, "test"});
  EXPECT_TRUE(b->IsPlaying(id));
}

TEST(SdlMixer, VoicesEndStopPauseAndLoop) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto b = SdlMixerAudioBackend::Open();
  ASSERT_NE(b, nullptr);
  auto shortClip = Tone(0.05);
  auto once = b->Start({shortClip, 1, false, false, "a"});
  auto looped = b->Start({shortClip, 1, true, false, "b"});
  auto paused = b->Start({Tone(0.15), 1, false, false, "c"});
  ASSERT_NE(once, 0);
  ASSERT_NE(looped, 0);
  EXPECT_NE(once, looped);
  b->SetPaused(paused, true);
  // A longer one-shot measures the time in played audio: by its end the short clip has ended and the loop
  // has gone round several times.
  auto marker = b->Start({Tone(0.4), 1, false, false, "marker"});
  ASSERT_NE(marker, 0);
  ASSERT_TRUE(PlaysOut(*b, marker));
  EXPECT_FALSE(b->IsPlaying(once));   // played to its end
  EXPECT_TRUE(b->IsPlaying(looped));  // loops on
  EXPECT_TRUE(b->IsPlaying(paused));  // held while paused
  b->SetPaused(paused, false);
  b->Stop(looped);
  EXPECT_FALSE(b->IsPlaying(looped));
  EXPECT_TRUE(PlaysOut(*b, paused));  // resumed and played to its end
  // Requests about nothing are harmless.
  EXPECT_EQ(b->Start({nullptr, 1, false, false, "none"}), 0);
  EXPECT_FALSE(b->IsPlaying(0));
  b->Stop(12345);
  b->SetVolume(12345, 0.5f);
}

void PushDeviceEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.adevice.which = 2;
  e.adevice.iscapture = 0;
  SDL_PushEvent(&e);
}

TEST(SdlMixer, ALostDeviceIsSilentAndComesBackWithItsLoopingVoices) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  // SDL's events keep running while the sound is closed, as the game's window keeps them.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  struct QuitEvents {
    ~QuitEvents() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
  } quitEvents;
  auto b = SdlMixerAudioBackend::Open();
  ASSERT_NE(b, nullptr);
  auto music = b->Start({Tone(0.1), 0.5f, true, false, "music"});
  ASSERT_NE(music, 0);
  LogCapture log;
  PushDeviceEvent(SDL_AUDIODEVICEREMOVED);
  b->Update(0.01);
  EXPECT_FALSE(b->DeviceOpen());
  EXPECT_TRUE(log.Contains("The sound device went away"));
  // The game plays on: the music counts as playing, a one-shot is not heard, a new loop waits.
  EXPECT_TRUE(b->IsPlaying(music));
  EXPECT_EQ(b->Start({Tone(0.1), 1, false, true, "click"}), 0);
  auto engineHum = b->Start({Tone(0.1), 1, true, false, "hum"});
  ASSERT_NE(engineHum, 0);
  b->SetPaused(engineHum, true);
  b->SetVolume(music, 0.3f);
  b->Update(SdlMixerAudioBackend::kFirstRetry / 2);
  EXPECT_FALSE(b->DeviceOpen()) << "not tried again at once";

  b->Update(SdlMixerAudioBackend::kFirstRetry);
  ASSERT_TRUE(b->DeviceOpen());
  EXPECT_TRUE(log.Contains("The sound device is back"));
  EXPECT_TRUE(b->IsPlaying(music));
  EXPECT_TRUE(b->IsPlaying(engineHum));  // held, as it was paused
  b->Stop(engineHum);
  EXPECT_FALSE(b->IsPlaying(engineHum));
  auto marker = b->Start({Tone(0.1), 1, false, false, "marker"});
  ASSERT_NE(marker, 0);
  EXPECT_TRUE(PlaysOut(*b, marker)) << "the reopened device plays";
  EXPECT_TRUE(b->IsPlaying(music));

  // A device reported added is tried at once.
  PushDeviceEvent(SDL_AUDIODEVICEREMOVED);
  b->Update(0.01);
  ASSERT_FALSE(b->DeviceOpen());
  PushDeviceEvent(SDL_AUDIODEVICEADDED);
  b->Update(0.01);
  EXPECT_TRUE(b->DeviceOpen());
  EXPECT_TRUE(b->IsPlaying(music));
}

TEST(SdlMixer, ANewClipAtADeadClipsAddressDoesNotCutOffItsVoice) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto b = SdlMixerAudioBackend::Open();
  ASSERT_NE(b, nullptr);
  auto first = Tone(2.0);
  const AudioClip* address = first.get();
  auto playing = b->Start({first, 1, false, false, "first"});
  first.reset();  // the voice plays on without its clip
  std::vector<std::shared_ptr<AudioClip>> kept;
  for (int i = 0; i < 64 && (kept.empty() || kept.back().get() != address); ++i) kept.push_back(Tone(0.05));
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed memory back, so no new clip can land at the dead one's address.
  if (kept.back().get() != address)
    GTEST_SKIP() << "the allocator under AddressSanitizer does not reuse addresses";
#endif
  ASSERT_EQ(kept.back().get(), address) << "the allocator did not reuse the address; nothing to show";
  auto second = b->Start({kept.back(), 1, false, false, "second"});
  ASSERT_NE(second, 0);
  b->Update(0);
  EXPECT_TRUE(b->IsPlaying(playing));
  EXPECT_TRUE(PlaysOut(*b, second));
  EXPECT_TRUE(b->IsPlaying(playing));
}

TEST(SdlMixer, ManyOverlappingSoundsAllStart) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto b = SdlMixerAudioBackend::Open();
  ASSERT_NE(b, nullptr);
  auto clip = Tone(1.0);
  for (int i = 0; i < 80; ++i) {
    auto id = b->Start({clip, 0.1f, false, true, "burst"});
    ASSERT_NE(id, 0) << i;
    EXPECT_TRUE(b->IsPlaying(id));
  }
}

// Plays a clip on the disk driver, which records the mixed output, and returns the loudest sample heard.
int RecordedPeak(float volume) {
  // One file per process: parallel test runs on one machine must not record into each other's file.
  std::string file = ::testing::TempDir() + "/mixer_out-" + std::to_string(getpid()) + ".raw";
  std::remove(file.c_str());
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
    auto b = SdlMixerAudioBackend::Open();
    if (!b || b->IsFallback()) return -1;
    auto probe = b->Start({Tone(0.15, 0.8f), volume, false, true, "probe"});
    if (!probe || !PlaysOut(*b, probe)) return -1;  // closing the device then writes out what was mixed
  }
  std::ifstream f(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  int peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t v = int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8);
    peak = std::max(peak, std::abs(int(v)));
  }
  return peak;
}

TEST(SdlMixer, VoiceVolumeReachesTheOutput) {
  int full = RecordedPeak(1.0f);
  int quarter = RecordedPeak(0.25f);
  ASSERT_GT(full, 20000);  // the tone's 0.8 peak made it out
  EXPECT_NEAR(double(quarter) / full, 0.25, 0.03);
}

TEST(SdlMixer, SourceMusicAndOneShotsPlayThroughTheEngine) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  Engine engine;
  auto b = SdlMixerAudioBackend::Open();
  ASSERT_NE(b, nullptr);
  SdlMixerAudioBackend* raw = b.get();
  AudioSystem::Of(engine).SetBackend(std::move(b));
  AudioSource* source = GameObject::Create("Sound")->Add<AudioSource>();
  source->clip = ProceduralSounds::MenuMusic();
  source->loop = true;
  engine.RunFrames(1);
  source->Play();
  source->PlayOneShot(ProceduralSounds::Click(), 0.5f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->PlayingOneShots(), 1);
  EXPECT_EQ(raw->DriverName(), "dummy");
  EXPECT_TRUE(Eventually([&] {
    engine.RunFrames(1);
    return source->PlayingOneShots() == 0;  // the click has ended
  }));
  EXPECT_TRUE(source->IsPlaying());  // the music goes on
}

}  // namespace
}  // namespace ff
