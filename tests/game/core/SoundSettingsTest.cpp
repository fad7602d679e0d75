/*
 * Checks that the settings panel, the stored settings and the running engine stay in step. The
 * fixture's scene has a music player and a panel whose sliders call back into Settings, which
 * stores the value, updates the percentage label and passes the music volume to the audio source.
 * Tests set stored values or hide the panel before they call Load, because the panel reads the
 * store when it starts. Sound goes to a null backend that records what was started; the fullscreen
 * and frame rate tests build engines of their own around a fake window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/core/GlobalData.h"
#include "game/core/Settings.h"
#include "game/core/SoundManager.h"

using namespace ff;

namespace {

// One second of mono sound, 44100 samples at 44100 Hz. The name is how a test finds the clip in
// the backend's record of starts.
std::shared_ptr<AudioClip> Tone(const char* name) {
  return AudioClip::FromS16(name, 44100, 1, std::vector<int16_t>(44100, 1000));
}

// A scene with a sound player (its source on a child, playing music) and a settings panel wired like the
// menu's.
class SoundAndSettings : public ::testing::Test {
 protected:
  Engine engine;
  // This and the next pointers lead into the loaded scene: they are null until Load, and a second
  // Load points them at the new scene's objects.
  SoundManager* sound = nullptr;
  AudioSource* source = nullptr;
  Settings* settings = nullptr;
  std::vector<GameObject*> highlights;
  float designerVolume = 0.6f;  // the source's own volume in the scene data
  bool panelHidden = false;     // opened later, as from the pause screen

  void SetUp() override {
    Prefs::UseInMemory();
    AudioSystem::Of(engine);
    // This registers how the scene is built; the lambda runs at loading and reads panelHidden and
    // designerVolume then, so a test may still change them after SetUp.
    engine.RegisterScene(0, "Scene", [this](Engine&) {
      GameObject* player = GameObject::Create("Sounds");
      GameObject* speaker = GameObject::Create("Speaker", &player->transform());
      source = speaker->Add<AudioSource>();
      source->clip = Tone("music");
      source->loop = true;
      source->playOnStart = true;
      source->SetVolume(designerVolume);
      sound = player->Add<SoundManager>();
      sound->click_clip = Tone("click");

      GameObject* panel = GameObject::Create("Settings");
      // Set before Settings is added, so that on a hidden panel the component starts when the
      // panel is opened and not with the scene.
      panel->SetActive(!panelHidden);
      settings = panel->Add<Settings>();
      auto slider = [&](const char* name) {
        Slider* s = GameObject::Create(name, &panel->transform())->Add<Slider>();
        return s;
      };
      settings->musicSlider = slider("Music");
      settings->sfxSlider = slider("Sfx");
      settings->sensitivitySlider = slider("Sensitivity");
      settings->musicTxt = GameObject::Create("MusicTxt", &panel->transform())->Add<Label>();
      settings->sfxTxt = GameObject::Create("SfxTxt", &panel->transform())->Add<Label>();
      settings->sensTxt = GameObject::Create("SensTxt", &panel->transform())->Add<Label>();
      // Captured by value, so a slider stays tied to the panel it was built with, even after a
      // reload has pointed the fixture's settings elsewhere.
      Ref<Settings> ref(settings);
      settings->musicSlider->boundValueChanged.push_back([ref](float) { ref->SetMusic(); });
      settings->sfxSlider->boundValueChanged.push_back([ref](float) { ref->SetSFX(); });
      settings->sensitivitySlider->boundValueChanged.push_back([ref](float) { ref->SetSensitivity(); });
      // The builder runs at each load; without this, pointers into the previous scene would stay
      // ahead of the new ones.
      highlights.clear();
      for (int i = 0; i < 3; ++i) {
        highlights.push_back(GameObject::Create("Highlight" + std::to_string(i), &panel->transform()));
        // The position in this list is the quality level that lights the image.
        settings->graphicImages.push_back(highlights.back());
      }
    });
  }
  void TearDown() override { Prefs::Use(nullptr); }

  void Load() {
    ASSERT_TRUE(engine.LoadSceneNow("Scene"));
    // The components start in these frames: the panel takes over the stored values and the music
    // begins.
    engine.RunFrames(2);
  }
  // Relies on the audio system running on its null backend, as it does in these tests.
  NullAudioBackend& Audio() { return *AudioSystem::Of(engine).NullBackend(); }
  // Reads each highlight's own flag in order of quality level, so a hidden panel above them does
  // not make them count as off.
  std::vector<bool> Lit() {
    std::vector<bool> v;
    for (GameObject* h : highlights) v.push_back(h->IsActiveSelf());
    return v;
  }
};

TEST(Percent, RoundsHalvesAwayFromZero) {
  // 0.125 and 0.375 are exact in binary and give exactly 12.5 and 37.5, so they test the rule
  // itself: 13 and 38, and -13 on the negative side. Rounding halves to even would give 12 for the
  // first.
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.5f, "50%"},   {0.8f, "80%"},   {0, "0%"},         {1, "100%"},
               {0.125f, "13%"}, {0.375f, "38%"}, {-0.125f, "-13%"}, {0.994f, "99%"}};
  for (const Case& c : cases) EXPECT_EQ(Settings::Percent(c.value), c.text) << c.value;
}

TEST(SteeringFactor, CentredOnTheDefaultSensitivityAndKeptInRange) {
  struct Case {
    // The expected factors are 0.5 plus the sensitivity, once that is limited to 0 to 1: 0.5 gives
    // 1.0, 1.01 counts as 1 and gives 1.5, and -3 counts as 0 and gives 0.5.
    float sensitivity, factor;
  } cases[] = {{0.5f, 1.0f}, {0, 0.5f}, {1, 1.5f}, {-3, 0.5f}, {99, 1.5f}, {1.01f, 1.5f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Settings::SteeringFactor(c.sensitivity), c.factor) << c.sensitivity;
}

TEST_F(SoundAndSettings, FreshInstallShowsHalvesAndTheFirstQuality) {
  Load();
  for (Slider* s :
       {settings->musicSlider.get(), settings->sfxSlider.get(), settings->sensitivitySlider.get()})
    EXPECT_FLOAT_EQ(s->Value(), 0.5f);
  for (Label* l : {settings->musicTxt.get(), settings->sfxTxt.get(), settings->sensTxt.get()})
    EXPECT_EQ(l->Text(), "50%");
  EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false}));
  // The scene never assigns mainSource, so the panel has to find the music's source by itself.
  EXPECT_EQ(settings->mainSource.get(), source);
  // The stored music volume differs from the slider's initial 0, so it reached the music.
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
}

TEST_F(SoundAndSettings, StoredValuesAreShownWhenThePanelStarts) {
  GlobalData::musicVolume = 0.3f;
  GlobalData::sfxVolume = 0.9f;
  GlobalData::sensitivity = 0.25f;
  GlobalData::qualityLevel = 1;
  Load();
  EXPECT_FLOAT_EQ(settings->musicSlider->Value(), 0.3f);
  EXPECT_EQ(settings->musicTxt->Text(), "30%");
  EXPECT_EQ(settings->sfxTxt->Text(), "90%");
  EXPECT_EQ(settings->sensTxt->Text(), "25%");
  EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
  EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false}));
}

TEST_F(SoundAndSettings, MusicPlaysAtTheStoredVolumeBeforeAnyPanelOpens) {
  GlobalData::musicVolume = 0.25f;
  // A hidden panel does not start, so it cannot be what applies the stored 0.25; if nothing else
  // did, the source would keep the scene's 0.6.
  panelHidden = true;
  Load();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Volume(), 0.25f);
}

TEST_F(SoundAndSettings, PanelOpenedLaterAppliesAStoredZeroOnASliderThatStartsAtZero) {
  GlobalData::musicVolume = 0;
  panelHidden = true;
  Load();
  source->SetVolume(0.6f);  // the music was turned up since, by whatever means
  // The slider already stands at the stored value, so setting it would be no change to call back
  // about. The panel has to apply the volume and fill the label itself.
  ASSERT_FLOAT_EQ(settings->musicSlider->Value(), 0);
  settings->gameObject().SetActive(true);
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(source->Volume(), 0);
  EXPECT_EQ(settings->musicTxt->Text(), "0%");
}

TEST_F(SoundAndSettings, MovingASliderStoresAndShowsAtOnce) {
  Load();
  // Setting the value runs the bound callback at once, so label, store and source are checked
  // without a frame in between.
  settings->musicSlider->SetValue(0.8f);
  EXPECT_EQ(settings->musicTxt->Text(), "80%");
  EXPECT_FLOAT_EQ(GlobalData::musicVolume.Get(), 0.8f);
  EXPECT_FLOAT_EQ(source->Volume(), 0.8f);
  settings->sensitivitySlider->SetValue(0.75f);
  EXPECT_EQ(settings->sensTxt->Text(), "75%");
  EXPECT_FLOAT_EQ(GlobalData::sensitivity.Get(), 0.75f);
  settings->sfxSlider->SetValue(0.2f);
  EXPECT_EQ(settings->sfxTxt->Text(), "20%");
  EXPECT_FLOAT_EQ(GlobalData::sfxVolume.Get(), 0.2f);
}

TEST_F(SoundAndSettings, EffectsPlayAtTheStoredVolumeAndAreSilentAtZeroWhileMusicPlays) {
  Load();
  sound->PlaySFX(sound->click_clip);
  const auto* click = Audio().LastStart("click");
  ASSERT_NE(click, nullptr);
  // An effect is scaled by the source's own volume as well: 0.5 x 0.5 = 0.25 with both settings at
  // their defaults.
  EXPECT_FLOAT_EQ(click->volume, 0.5f * source->Volume());

  settings->sfxSlider->SetValue(0);
  sound->PlaySFX(sound->click_clip);
  // Fetched again, as the earlier result describes the first start. The clip is expected to start
  // at volume 0; if it were skipped, the last start would still be the audible one.
  click = Audio().LastStart("click");
  ASSERT_NE(click, nullptr);
  EXPECT_FLOAT_EQ(click->volume, 0);
  EXPECT_TRUE(source->IsPlaying());
  const auto* music = Audio().LastStart("music");
  ASSERT_NE(music, nullptr);
  // Asks for the voice's volume now, not the one it started with, since the effects were silenced
  // after the music began.
  EXPECT_GT(Audio().VoiceVolume(music->voice), 0);
}

TEST_F(SoundAndSettings, SetQualityLightsOnlyItsHighlight) {
  Load();
  struct Case {
    int level;
    std::vector<bool> lit;
  } cases[] = {{2, {false, false, true}},
               {0, {true, false, false}},
               {3, {false, false, false}},
               {-1, {false, false, false}}};
  for (const Case& c : cases) {
    settings->SetQuality(c.level);
    EXPECT_EQ(Lit(), c.lit) << c.level;
    EXPECT_EQ(GlobalData::qualityLevel.Get(), c.level);
  }
}

TEST_F(SoundAndSettings, BackgroundSoundRestartsWithTheNewClip) {
  Load();
  sound->SetBGSound(Tone("menu"));
  EXPECT_EQ(source->clip->Name(), "menu");
  EXPECT_TRUE(source->IsPlaying());
  // Exactly one start: changing the clip and playing it must not start it twice.
  EXPECT_EQ(Audio().CountStarts("menu"), 1);
}

TEST_F(SoundAndSettings, FirstLiveSoundManagerStaysRegistered) {
  Load();
  EXPECT_EQ(SoundManager::ins.get(), sound);
  auto* second = GameObject::Create("Other")->Add<SoundManager>();
  EXPECT_EQ(SoundManager::ins.get(), sound);
  engine.Destroy(&sound->gameObject());
  engine.RunFrames(1);
  // The second manager is still alive but does not move up, so the registration stays empty until
  // another one takes it.
  EXPECT_FALSE(SoundManager::ins);
  // Reloading the scene registers the new scene's player.
  (void)second;
  // Loading also points sound at the new scene's manager, so the comparison below is with that
  // one.
  Load();
  EXPECT_EQ(SoundManager::ins.get(), sound);
}

}  // namespace

namespace {

// A window that can fill the screen, or refuse to.
class FakeWindow : public RenderBackend {
 public:
  bool canFill = true;
  bool full = false;
  void DrawableSize(int& w, int& h) const override { w = full ? 1920 : 1280, h = full ? 1080 : 720; }
  void Draw(const RenderFrame&) override {}
  bool Capture(const RenderFrame&, int&, int&, std::vector<uint8_t>&) override { return false; }
  std::string Description() const override { return "fake window"; }
  // A refusal is silent: the state simply stays as it was, and the caller has to ask IsFullscreen
  // for the outcome.
  void SetFullscreen(bool on) override {
    if (canFill) full = on;
  }
  bool IsFullscreen() const override { return full; }
  // Keeps the last request, so the frame rate test can see what reached the window.
  bool vsync = false;
  bool SetVsync(bool on) override {
    vsync = on;
    return true;
  }
  double RefreshRate() const override { return 60; }
};

TEST_F(SoundAndSettings, FullscreenSwitchFollowsTheWindowAndStoresIt) {
  struct Case {
    const char* name;
    bool window, canFill;
    std::vector<const char*> captions;  // after each of two presses
    std::vector<int> stored;
  };
  const Case cases[] = {
      {"a window", true, true, {"On", "Off"}, {1, 0}},
      {"a window that cannot fill the screen", true, false, {"Off", "Off"}, {0, 0}},
      {"no window", false, true, {"Off", "Off"}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    Prefs::UseInMemory();
    auto* renderer = e.AddSystem(std::make_unique<Renderer>());
    FakeWindow* window = nullptr;
    if (c.window) {
      auto w = std::make_unique<FakeWindow>();
      w->canFill = c.canFill;
      window = w.get();
      renderer->SetBackend(std::move(w));
    }
    Settings* s = GameObject::Create("Settings")->Add<Settings>();
    s->fullscreenTxt = GameObject::Create("Caption", &s->transform())->Add<Label>();
    e.RunFrames(1);
    EXPECT_EQ(s->fullscreenTxt->Text(), "Off");
    for (size_t i = 0; i < 2; ++i) {
      // Caption and stored value follow what the window did, not what was asked: one that refuses
      // stays at "Off" and 0 after both presses, just as with no window at all.
      s->ToggleFullscreen();
      EXPECT_EQ(s->fullscreenTxt->Text(), c.captions[i]);
      EXPECT_EQ(GlobalData::fullScreen.Get(), c.stored[i]);
    }
    // F11 switches the window behind the open panel; the caption follows.
    if (window && c.canFill) {
      // Two presses have brought the window back to "Off", so this turns it on. The call goes past
      // Settings, and the panel notices in the next frame.
      renderer->ToggleFullscreen();
      e.RunFrames(1);
      EXPECT_EQ(s->fullscreenTxt->Text(), "On");
    }
  }
  // The fixture's own engine has to keep running after the engines made in the loop are gone.
  engine.RunFrames(1);
}

TEST_F(SoundAndSettings, FrameRateChoiceIsStoredAppliedAndLit) {
  struct Case {
    const char* name;
    bool paced;  // a window's loop; automation's frames are not paced
    int stored;  // before the panel starts
    std::vector<bool> litAtStart;
    int pick;
    std::vector<bool> lit;
    bool vsync;
  };
  // The three lights stand for 30, 60 and 0, where 0 means unlimited; with nothing stored, 60 is
  // lit. Vsync is expected on when frames are paced and a limit is picked, so 30 and 45 turn it
  // on, while unlimited or an unpaced loop leaves it off.
  const Case cases[] = {
      {"fresh install, 30 picked", true, -1, {false, true, false}, 30, {true, false, false}, true},
      {"stored 30, unlimited picked", true, 30, {true, false, false}, 0, {false, false, true}, false},
      {"a rate no button offers", true, 60, {false, true, false}, 45, {false, false, false}, true},
      {"automation keeps the window unthrottled",
       false,
       -1,
       {false, true, false},
       30,
       {true, false, false},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    Prefs::UseInMemory();
    // -1 leaves the key absent so that the default applies; 0 cannot serve for that, being the
    // unlimited choice.
    if (c.stored >= 0) GlobalData::frameRate = c.stored;
    auto* renderer = e.AddSystem(std::make_unique<Renderer>());
    auto w = std::make_unique<FakeWindow>();
    // Taken before the move, which empties w; the renderer owns the window from then on.
    FakeWindow* window = w.get();
    renderer->SetBackend(std::move(w));
    // Set before the panel starts, since whether frames are paced decides if a chosen rate may
    // turn vsync on.
    e.Pacer().SetInUse(c.paced);
    Settings* s = GameObject::Create("Settings")->Add<Settings>();
    std::vector<GameObject*> lights;
    for (int i = 0; i < 3; ++i) {
      lights.push_back(GameObject::Create("Light" + std::to_string(i), &s->transform()));
      s->frameRateImages.push_back(lights.back());
    }
    auto lit = [&] {
      std::vector<bool> v;
      for (GameObject* l : lights) v.push_back(l->IsActiveSelf());
      return v;
    };
    e.RunFrames(1);
    EXPECT_EQ(lit(), c.litAtStart);
    s->SetFrameRate(c.pick);
    EXPECT_EQ(GlobalData::frameRate.Get(), c.pick);
    // The pacer takes the rate even when it is not in use, as in the last case, where vsync alone
    // stays off.
    EXPECT_EQ(e.Pacer().FrameRate(), c.pick);
    EXPECT_EQ(lit(), c.lit);
    EXPECT_EQ(window->vsync, c.vsync);
  }
  engine.RunFrames(1);
}

}  // namespace
