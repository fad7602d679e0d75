/*
 * Drives an AudioSource inside a real engine and checks what it asks of the sound output, using a
 * backend that records starts and tracks voices. Calls on the source become voices in that
 * backend, and tests find them by clip name through LastStart or CountStarts. Engine frames move
 * time on so that voices can end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/Engine.h"

using namespace ff;
using Kind = NullAudioBackend::Event::Kind;

namespace {

// The name matters as much as the sound, since tests look up starts by it. The sample count is the
// rate times the length, so 0.1 s gives 800 samples.
std::shared_ptr<AudioClip> Tone(const char* name, double seconds) {
  int rate = 8000;
  std::vector<int16_t> s(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.2));
  return AudioClip::FromS16(name, rate, 1, std::move(s));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : backend(*AudioSystem::Of(engine).NullBackend()) {
    object = GameObject::Create("SoundManager");
    source = object->Add<AudioSource>();
  }
  Engine engine;
  // Bound from engine in the constructor's initializer, so engine must be declared before it. It
  // stays tied to the first backend; after SetBackend a test has to ask AudioSystem again.
  NullAudioBackend& backend;
  GameObject* object;
  AudioSource* source;
};

TEST_F(AudioSourceTest, OneShotPlaysAtItsScaleTimesTheSourceVolume) {
  source->clip = Tone("menu", 10);
  source->loop = true;
  source->SetVolume(0.8f);
  source->Play();
  source->PlayOneShot(Tone("click", 0.1), 0.5f);

  const auto* music = backend.LastStart("menu");
  const auto* click = backend.LastStart("click");
  ASSERT_TRUE(music && click);
  EXPECT_FLOAT_EQ(music->volume, 0.8f);
  EXPECT_TRUE(music->loop);
  EXPECT_FALSE(music->oneShot);
  // Source volume 0.8 * scale 0.5.
  EXPECT_FLOAT_EQ(click->volume, 0.4f);
  EXPECT_TRUE(click->oneShot);
  EXPECT_FALSE(click->loop);
  EXPECT_EQ(click->source, "SoundManager");
  EXPECT_TRUE(source->IsPlaying());  // the music goes on under the effect
  EXPECT_EQ(source->PlayingOneShots(), 1);
}

TEST_F(AudioSourceTest, VolumeScaleZeroIsSilentWhileMusicKeepsPlaying) {
  source->clip = Tone("menu", 10);
  source->Play();
  source->PlayOneShot(Tone("unlock", 0.2), 0);
  EXPECT_FLOAT_EQ(backend.LastStart("unlock")->volume, 0);
  EXPECT_FLOAT_EQ(backend.LastStart("menu")->volume, 1);
}

TEST_F(AudioSourceTest, VolumeChangesReachTheClipAndRunningOneShots) {
  source->clip = Tone("menu", 10);
  source->Play();
  source->PlayOneShot(Tone("long", 5), 0.5f);
  source->SetVolume(0.6f);
  int music = backend.LastStart("menu")->voice, shot = backend.LastStart("long")->voice;
  EXPECT_FLOAT_EQ(backend.VoiceVolume(music), 0.6f);
  // The running shot keeps its own scale: 0.6 * 0.5 = 0.3.
  EXPECT_FLOAT_EQ(backend.VoiceVolume(shot), 0.3f);
  source->SetVolume(4);  // clamped
  EXPECT_FLOAT_EQ(source->Volume(), 1);
}

TEST_F(AudioSourceTest, OneShotsEndAfterTheirLengthAndLoopsDoNot) {
  source->clip = Tone("engine", 0.1);
  source->loop = true;
  source->Play();
  source->PlayOneShot(Tone("horn", 0.25));
  // The 0.25 s horn must outlast ten frames but not twenty, which holds for frames between 0.0125
  // and 0.025 s.
  engine.RunFrames(10);
  EXPECT_EQ(source->PlayingOneShots(), 1);
  engine.RunFrames(10);
  EXPECT_EQ(source->PlayingOneShots(), 0);
  EXPECT_TRUE(source->IsPlaying());
  source->loop = false;
  source->Play();  // restarts, now once
  engine.RunFrames(10);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndPauseStopsEverythingUntilResumed) {
  source->clip = Tone("theme", 10);
  source->Play();
  source->PlayOneShot(Tone("fx", 5));
  source->Play();
  // Play on a clip that is already running starts it anew, so the backend records a second start.
  EXPECT_EQ(backend.CountStarts("theme"), 2);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  engine.RunFrames(600);  // paused voices do not run out
  source->Resume();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->PlayingOneShots(), 1);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(backend.LiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnStartFollowsActivationAndSwitchingOffStops) {
  auto* g = GameObject::Create("Ambience");
  // Inactive first, so that the clip and the flag are in place before activation triggers the
  // start.
  g->SetActive(false);
  auto* s = g->Add<AudioSource>();
  s->clip = Tone("birds", 30);
  s->playOnStart = true;
  EXPECT_EQ(backend.CountStarts("birds"), 0);
  g->SetActive(true);
  EXPECT_EQ(backend.CountStarts("birds"), 1);
  g->SetActive(false);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(backend.LiveVoiceCount(), 0);
  g->SetActive(true);
  EXPECT_EQ(backend.CountStarts("birds"), 2);
  engine.Destroy(g);
  engine.RunFrames(1);
  EXPECT_EQ(backend.LiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, MissingClipsPlayNothing) {
  source->Play();
  source->PlayOneShot(nullptr, 1);
  EXPECT_TRUE(backend.Started().empty());
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ReplacingTheBackendForgetsOldVoices) {
  source->clip = Tone("theme", 10);
  source->Play();
  // The theme's voice belonged to the replaced backend, so the source must stop reporting it as
  // playing.
  AudioSystem::Of(engine).SetBackend(std::make_unique<NullAudioBackend>());
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_EQ(AudioSystem::Of(engine).NullBackend()->CountStarts("theme"), 1);
}

}  // namespace
