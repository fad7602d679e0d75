/*
 * Checks the taxi's sounds and the level's music through the volumes of their audio sources and
 * the starts that a null audio backend records, so nothing has to be heard. Each fixture loads a
 * taxi scene, sets the volume it tests, adds the component with generated tones for clips and runs
 * two frames before anything is read. The tests then drive, board, stop time or end the run and
 * compare volumes with the global effects or music volume. That volume and the input axes are
 * shared state, so tests set the volume on every load and reset the axes after use.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "game/core/GlobalData.h"
#include "game/level/AIDriving.h"
#include "game/level/GameManager.h"
#include "game/level/LevelMusic.h"
#include "game/level/PlayerController.h"
#include "game/level/TaxiSounds.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"
#include "tests/game/level/TaxiScene.h"

namespace ff::test {
namespace {

std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
  // A constant level of 1000 is enough, as the tests look at names and volumes and not at the
  // waveform. Half a second in mono gives 22050 samples.
  return AudioClip::FromS16(name, 44100, 1, std::vector<int16_t>(size_t(44100 * seconds), 1000));
}

class TaxiSoundsTest : public TaxiScene {
 protected:
  TaxiSounds* sounds = nullptr;

  void LoadWithSounds(float sfx) {
    AudioSystem::Of(engine);
    plan.passengers = {Vec3(0, 0, 40)};
    plan.zones = {Vec3(120, 0, 0)};
    Load();
    GlobalData::sfxVolume = sfx;
    sounds = Taxi().gameObject().Add<TaxiSounds>();
    for (const char* n : {"engine_0", "engine_1", "engine_2", "engine_3"})
      sounds->engineLayers.push_back(Tone(n, 0.5f));
    sounds->skidClip = Tone("skid", 0.5f);
    sounds->sirenClip = Tone("siren", 1);
    sounds->boardingClip = Tone("boarding", 0.5f);
    sounds->tickClip = Tone("tick", 0.05f);
    sounds->crashClip = Tone("crash", 0.5f);
    // The clips are assigned after the component was added, so frames must pass before its sources
    // reflect them.
    engine.RunFrames(2);
  }
  NullAudioBackend& Audio() { return *AudioSystem::Of(engine).NullBackend(); }
  // The engine layers' current volumes, low pitch to high.
  std::vector<float> EngineVolumes() {
    // The engine layers share one object name, which tells them apart from the skid, siren and
    // other sources. An index into the result is a layer only as long as the sources are found in
    // the order of engineLayers.
    std::vector<float> v;
    for (AudioSource* s : Taxi().gameObject().FindAllInChildren<AudioSource>())
      if (s->gameObject().Name() == TaxiSounds::kSourceNames[0]) v.push_back(s->Volume());
    return v;
  }
};

TEST(TaxiSoundsLayers, NeighbouringLayersCrossFadeToOne) {
  // 1.4 lies past the top of the range: the weights must still add up to one there, or the engine
  // would fade out or swell at overspeed.
  for (float share : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f, 1.4f}) {
    float sum = 0;
    for (int i = 0; i < 4; ++i) sum += TaxiSounds::LayerWeight(i, 4, share);
    EXPECT_NEAR(sum, 1, 1e-5f) << share;
  }
  EXPECT_EQ(TaxiSounds::LayerWeight(0, 4, 0), 1);
  EXPECT_EQ(TaxiSounds::LayerWeight(3, 4, 1), 1);
}

TEST_F(TaxiSoundsTest, EngineNoteClimbsWithSpeedAtTheEffectsVolume) {
  // Each volume gets a freshly loaded scene, so the taxi is at rest again when the idle volumes
  // are taken.
  for (float sfx : {0.8f, 0.3f, 0.0f}) {
    SCOPED_TRACE(sfx);
    LoadWithSounds(sfx);
    std::vector<float> idle = EngineVolumes();
    ASSERT_EQ(idle.size(), 4u);
    InputAxes::Set(AxisNames::kVertical, 1);
    RunUntil([&] { return Car().Speed() > 80; }, 20);
    std::vector<float> fast = EngineVolumes();
    // The axis is global and would otherwise still be held when the next volume's scene loads.
    InputAxes::Reset();
    for (float v : idle) EXPECT_LE(v, sfx * sounds->engineGain + 1e-6f);
    for (float v : fast) EXPECT_LE(v, sfx * sounds->engineGain + 1e-6f);
    if (sfx == 0) {
      // With the effects off, silence is the whole expectation; the comparisons below need an
      // audible engine.
      EXPECT_EQ(*std::max_element(fast.begin(), fast.end()), 0);
      continue;
    }
    // At rest the lowest note plays alone; at speed a higher one carries the sound, louder.
    EXPECT_GT(idle[0], 0);
    EXPECT_EQ(idle[3], 0);
    // Gives the index of the loudest layer, so 2 or 3 means one of the two upper notes carries the
    // sound.
    auto loudest = [](const std::vector<float>& v) {
      return std::max_element(v.begin(), v.end()) - v.begin();
    };
    EXPECT_GE(loudest(fast), 2);
    EXPECT_GT(fast[size_t(loudest(fast))] + fast[0], idle[0]);
  }
}

TEST_F(TaxiSoundsTest, BoardingAndTheLastTenSecondsPlayAtTheEffectsVolume) {
  LoadWithSounds(0.4f);
  PassengerController& p = *Passengers()[0];
  ASSERT_TRUE(Board(p));
  const NullAudioBackend::Event* boarding = Audio().LastStart("boarding");
  ASSERT_NE(boarding, nullptr);
  EXPECT_FLOAT_EQ(boarding->volume, 0.4f);
  ASSERT_TRUE(p.TimerIsRunning());
  float before = p.BaseTimer();
  // The countdown has to start above ten, or some of the ten ticks counted below could not occur.
  EXPECT_GT(before, 10);
  RunUntil([&] { return Manager().RunEnded(); }, 70);
  // One tick for each of the shown seconds 10 down to 1, each at the effects volume.
  int ticks = 0;
  // Started() holds the clips started so far, so the boarding sound is in it too and is passed
  // over by name.
  for (const auto& e : Audio().Started())
    if (e.clip == "tick") {
      ++ticks;
      EXPECT_FLOAT_EQ(e.volume, 0.4f);
    }
  EXPECT_EQ(ticks, 10);
}

TEST_F(TaxiSoundsTest, LoopsPauseWhileTimeStandsStill) {
  LoadWithSounds(0.5f);
  Time::SetScale(0);
  engine.RunFrames(2);
  // Only looping sources that have a clip count here; one-shot sounds are left out.
  for (AudioSource* s : Taxi().gameObject().FindAllInChildren<AudioSource>())
    if (s->clip && s->loop) {
      EXPECT_TRUE(s->IsPaused()) << s->gameObject().Name();
    }
  Time::SetScale(1);
  engine.RunFrames(2);
  for (AudioSource* s : Taxi().gameObject().FindAllInChildren<AudioSource>())
    if (s->clip && s->loop) {
      EXPECT_FALSE(s->IsPaused()) << s->gameObject().Name();
    }
}

TEST_F(TaxiSoundsTest, ThrottleWorksTheEngineHarderBeforeTheTaxiMoves) {
  LoadWithSounds(0.8f);
  Car().canControl = false;  // held still: only the load changes
  std::vector<float> idle = EngineVolumes();
  InputAxes::Set(AxisNames::kVertical, 1);
  engine.RunFrames(2);
  std::vector<float> revving = EngineVolumes();
  InputAxes::Reset();
  ASSERT_EQ(revving.size(), 4u);
  EXPECT_LT(Car().Speed(), 1);
  EXPECT_LT(idle[1], 0.01f);
  EXPECT_GT(revving[1], 0) << "the note climbs under load";
  // The sums compare the engine as a whole, since load moves sound from one layer to another: a
  // single layer may get quieter while the total rises by more than a fifth.
  float idleSum = 0, revSum = 0;
  for (size_t i = 0; i < 4; ++i) idleSum += idle[i], revSum += revving[i];
  EXPECT_GT(revSum, idleSum * 1.2f) << "and the engine is louder";
}

class LevelMusicTest : public TaxiScene {
 protected:
  LevelMusic* music = nullptr;
  void LoadWithMusic() {
    AudioSystem::Of(engine);
    // A trophy run is the police run, in which the chase piece can come up.
    plan.trophy = true;
    plan.zones = {Vec3(120, 0, 0)};
    Load();
    GlobalData::musicVolume = 0.5f;
    GameObject* o = GameObject::Create("Music");
    music = o->Add<LevelMusic>();
    music->clips = {Tone("driving", 1), Tone("chase", 1), Tone("result", 1)};
    music->fadeSeconds = 0.5f;
    engine.RunFrames(2);
  }
  // A source that is missing or not playing gives -1, so a 0 means the piece is running silently
  // and is ready to be faded in.
  float VolumeOf(const char* clip) {
    for (AudioSource* s : music->gameObject().FindAllInChildren<AudioSource>())
      if (s->clip && s->clip->Name() == clip) return s->IsPlaying() ? s->Volume() : -1;
    return -1;
  }
};

TEST_F(LevelMusicTest, ThePieceFollowsTheRunAndCrossFadesAtTheMusicVolume) {
  LoadWithMusic();
  EXPECT_EQ(music->Current(), LevelMusic::Context::Driving);
  EXPECT_FLOAT_EQ(VolumeOf("driving"), 0.5f);
  EXPECT_EQ(VolumeOf("chase"), 0) << "waiting, silent, from the start";
  // A police car comes near the taxi on a police run: the chase piece takes over within the fade.
  GameObject* police = GameObject::Create("Police");
  police->Add<AIDriving>();
  police->transform().SetPosition(Taxi().transform().Position() + Vec3(0, 0, 20));
  engine.RunSeconds(0.25f);
  EXPECT_EQ(music->Current(), LevelMusic::Context::Chase);
  EXPECT_GT(VolumeOf("chase"), 0.1f);
  EXPECT_GT(VolumeOf("driving"), 0.1f) << "half way through the cross-fade";
  // Together with the quarter second before, 0.65 s have passed, which is more than the fade of
  // 0.5 s.
  engine.RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(VolumeOf("chase"), 0.5f);
  EXPECT_EQ(VolumeOf("driving"), 0);
  // The slider's volume applies at once.
  GlobalData::musicVolume = 0.2f;
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(VolumeOf("chase"), 0.2f);
  // The run ends: the result piece, whatever the police do.
  Manager().QuestFail();
  // Longer than the fade again, so the result piece has reached the slider's 0.2 and the chase
  // piece is silent.
  engine.RunSeconds(0.6f);
  EXPECT_EQ(music->Current(), LevelMusic::Context::Result);
  EXPECT_FLOAT_EQ(VolumeOf("result"), 0.2f);
  EXPECT_EQ(VolumeOf("chase"), 0);
}

}  // namespace
}  // namespace ff::test
