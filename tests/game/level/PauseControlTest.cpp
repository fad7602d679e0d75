/*
 * Plays the Gameplay scene through key presses and window events, and checks when the level
 * pauses, when it resumes and which ads a pause asks for. Each test begins on a newly loaded scene
 * with in-memory prefs, and a pause is expected only once StartDrive has begun the drive. Press
 * and WindowEvents::Raise supply the events, a few frames let the scene react, and Paused reads
 * the outcome. The time scale and the prefs are shared by the whole process, so TearDown puts both
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DrivingBindings.h"
#include "content/common/ContentData.h"
#include "content/scenes/AdsSetup.h"
#include "content/scenes/SceneCatalog.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/WindowEvents.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/Settings.h"
#include "game/level/GameManager.h"
#include "game/level/PauseControl.h"
#include "game/level_ui/UIManager.h"
#include "game/services/AdsManager_new.h"
#include "platform/ads/LocalAdService.h"

namespace ff {
namespace {

// The level scene with its drive begun.
class PauseControlTest : public ::testing::Test {
 protected:
  Engine engine;
  Input* input = nullptr;

  void SetUp() override {
    Prefs::UseInMemory();
    // The engine owns the system; this plain pointer is only for Press and the rebinding test, and
    // is valid as long as the engine is.
    input = engine.AddSystem(std::make_unique<Input>());
    SceneCatalog::RegisterAll(engine);
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    engine.RunFrames(5);
  }
  void TearDown() override {
    // A test can end while the level is paused, and a scale of 0 would then carry over into the
    // next test.
    Time::SetScale(1);
    Prefs::Use(nullptr);
  }
  // Goes through the static instances, so the scene must be loaded first. The two frames let the
  // level take up the drive before a key or a check follows.
  void StartDrive() {
    UIManager::instance->instructionPanel->SetActive(false);
    GameManager::instace->EnableEnemies();
    engine.RunFrames(2);
  }
  void Press(const char* key) {
    input->KeyPress(key);
    engine.RunFrames(2);
  }
  bool PausePanelShown() const { return UIManager::instance->questPausePanel->IsActiveSelf(); }
  // Needs both signs, so a stopped clock without the panel does not count, nor does the panel over
  // a running level. A false result can mean that just one is missing, which is why the tests
  // check scale and panel separately after a resume.
  bool Paused() const { return Time::Scale() == 0 && PausePanelShown(); }
};

TEST_F(PauseControlTest, EscapePAndThePadsStartPauseAndResumeARunningLevel) {
  StartDrive();
  // Each key both pauses and resumes, so the next key again starts from a running level.
  for (const char* key : {"Escape", "P", "PadStart"}) {
    SCOPED_TRACE(key);
    Press(key);
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(UIManager::instance->mainControls->IsActiveSelf());
    Press(key);
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_FALSE(PausePanelShown());
    EXPECT_TRUE(UIManager::instance->mainControls->IsActiveSelf());
  }
}

TEST_F(PauseControlTest, ThePauseActionAsThePlayerBoundItPauses) {
  BindDrivingAxes(*input);
  // The new keys replace the old ones: Escape must do nothing afterwards, while the pad button and
  // F5 both drive the same action.
  ASSERT_TRUE(input->SetActionKeys(ActionNames::kPause, {"F5"}, {"PadBack"}).ok);
  StartDrive();
  Press("Escape");
  EXPECT_FALSE(Paused());
  Press("PadBack");
  EXPECT_TRUE(Paused());
  Press("F5");
  EXPECT_FALSE(Paused());

  // Bound to Return, which also presses the pause panel's Resume: one press resumes, not resume and pause.
  ASSERT_TRUE(input->SetActionKeys(ActionNames::kPause, {"Return"}, {}).ok);
  Press("Return");
  EXPECT_TRUE(Paused());
  Press("Return");
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(PauseControlTest, KeysAndFocusDoNothingBeforeTheDriveOrAfterTheRun) {
  Press("Escape");
  WindowEvents::Raise(WindowEvents::Kind::FocusLost);
  engine.RunFrames(1);
  EXPECT_FALSE(PausePanelShown());
  EXPECT_EQ(Time::Scale(), 1);

  StartDrive();
  // A failed run is over even though its drive had begun, so this covers the other end of the time
  // in which a pause is possible.
  GameManager::instace->QuestFail();
  engine.RunFrames(2);
  Press("P");
  WindowEvents::Raise(WindowEvents::Kind::FocusLost);
  engine.RunFrames(1);
  EXPECT_FALSE(PausePanelShown());
}

TEST_F(PauseControlTest, LosingFocusPausesAndTheReturnKeepsEveryPause) {
  struct Case {
    const char* name;
    bool playerPausedFirst;
    WindowEvents::Kind away, back;
  };
  const Case cases[] = {
      {"focus lost", false, WindowEvents::Kind::FocusLost, WindowEvents::Kind::FocusGained},
      {"minimised", false, WindowEvents::Kind::Minimized, WindowEvents::Kind::Restored},
      {"player's own pause, then focus lost", true, WindowEvents::Kind::FocusLost,
       WindowEvents::Kind::FocusGained},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    engine.RunFrames(5);
    StartDrive();
    if (c.playerPausedFirst) Press("Escape");
    // Capture starts after the player's own Escape, so the log holds only what the window events
    // cause.
    LogCapture log;
    WindowEvents::Raise(c.away);
    engine.RunFrames(1);
    EXPECT_TRUE(Paused());
    // A level the player had paused is not paused a second time.
    EXPECT_EQ(log.Contains("Level paused: the window lost focus"), !c.playerPausedFirst);
    WindowEvents::Raise(c.back);
    // Thirty frames leave time for an unwanted automatic resume to show itself.
    engine.RunFrames(30);
    EXPECT_TRUE(Paused());
    // The player's resume still works as usual.
    Press("Escape");
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_FALSE(PausePanelShown());
  }
}

TEST_F(PauseControlTest, OnlyThePlayersPauseAsksForAnInterstitial) {
  AdsSetup::SetTestUnits(true);
  ASSERT_NE(AdsSetup::Spawn(engine, ContentData::Path("ads.json")), nullptr);
  engine.RunFrames(1);  // started, so it lives across the load
  ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
  engine.RunSeconds(1);  // the ads have loaded
  StartDrive();
  ASSERT_TRUE(AdsManager_new::ins);
  AdsManager_new& ads = *AdsManager_new::ins;
  for (auto away : {WindowEvents::Kind::FocusLost, WindowEvents::Kind::Minimized}) {
    SCOPED_TRACE(WindowEvents::Name(away));
    // Emptied before each event, so the comparison below sees this pause's requests alone. It
    // compares the whole list in order, so an extra interstitial would fail it.
    ads.requests.clear();
    WindowEvents::Raise(away);
    engine.RunFrames(1);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(ads.requests,
              (std::vector<std::string>{"ShowBanner Simple TopRight", "ShowBanner MedRec BottomLeft"}))
        << "the pause's banners, and no interstitial";
    EXPECT_EQ(LocalAdService::Get().FullScreen(), nullptr);
    // The return event has to match the way the window went: focus gained after focus lost,
    // restored after minimised.
    WindowEvents::Raise(away == WindowEvents::Kind::FocusLost ? WindowEvents::Kind::FocusGained
                                                              : WindowEvents::Kind::Restored);
    engine.RunFrames(2);
    // Coming back from out of sight brings the app-open ad; it is watched and closed.
    if (LocalAdService::Get().FullScreen()) {
      engine.RunSeconds(3);
      LocalAdService::Get().CloseFullScreen();
      engine.RunFrames(2);
    }
    Press("Escape");
    // Stops the test if the level is still paused, because the next round and the final Escape
    // need a running level; on a paused one that Escape would resume instead of pausing.
    ASSERT_EQ(Time::Scale(), 1);
  }
  ads.requests.clear();
  Press("Escape");
  EXPECT_TRUE(Paused());
  ASSERT_FALSE(ads.requests.empty());
  // Only the first request is fixed here; others may follow it.
  EXPECT_EQ(ads.requests.front(), "Interstitial");
  EXPECT_NE(LocalAdService::Get().FullScreen(), nullptr) << "the player's pause shows one";
  AdsSetup::SetTestUnits(false);
  LocalAdService::Get().Reset();
}

TEST_F(PauseControlTest, ATallWindowPausesARunningLevelAndTurningBackKeepsThePause) {
  UISystem& ui = UISystem::Of(engine);
  ui.SetViewport(390, 844);
  engine.RunFrames(2);
  EXPECT_FALSE(PausePanelShown()) << "nothing to pause before the drive";
  // No window event follows: the window is already tall when the drive begins, and StartDrive's
  // own frames must be enough to pause, exactly once.
  LogCapture log;
  StartDrive();
  EXPECT_TRUE(Paused());
  EXPECT_EQ(log.Count("Level paused: the window is taller than wide"), 1);
  ui.SetViewport(844, 390);
  engine.RunFrames(30);
  EXPECT_TRUE(Paused());
  Press("Escape");
  EXPECT_EQ(Time::Scale(), 1);
  EXPECT_FALSE(PausePanelShown());
}

TEST_F(PauseControlTest, EscapeClosesTheSettingsOverThePausePanelFirst) {
  StartDrive();
  Press("Escape");
  Settings* settings = engine.FindFirst<Settings>(true);
  ASSERT_NE(settings, nullptr);
  // Puts a second panel over the pause panel. If one Escape reached both, the level would resume
  // underneath and the Paused check after it would fail.
  settings->gameObject().SetActive(true);
  engine.RunFrames(2);
  Press("Escape");
  EXPECT_FALSE(settings->gameObject().IsActiveSelf());
  EXPECT_TRUE(Paused());
  Press("Escape");
  EXPECT_EQ(Time::Scale(), 1);
}

}  // namespace
}  // namespace ff
