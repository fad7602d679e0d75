/*
 * Turns window events, a portrait window and the pause key into pause and resume calls on the
 * GameManager. It keeps no paused flag of its own: both state tests read the run, the controls and
 * the pause panel afresh, so they follow pauses started elsewhere too.
 */
#include "game/level/PauseControl.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/WindowEvents.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"
#include "game/core/Settings.h"
#include "game/level/GameManager.h"
#include "game/level_ui/UIManager.h"
#include "platform/traffic/AxisNames.h"

namespace ff {

bool PauseControl::LevelRunning() {
  GameManager* gm = GameManager::instace;
  UIManager* ui = UIManager::instance;
  // An open pause panel makes this false, so a window that stays portrait does not pause the level
  // again every frame.
  return gm && ui && !gm->RunEnded() && !Time::Held() && ui->mainControls &&
         ui->mainControls->IsActiveSelf() && !LevelPaused();
}

bool PauseControl::LevelPaused() {
  GameManager* gm = GameManager::instace;
  UIManager* ui = UIManager::instance;
  return gm && ui && !gm->RunEnded() && ui->questPausePanel && ui->questPausePanel->IsActiveSelf();
}

void PauseControl::OnCreated() {
  // The callback holds a Ref instead of a bare pointer so that it can test whether the component
  // still exists.
  Ref<PauseControl> self(this);
  subscription_ = WindowEvents::Subscribe([self](WindowEvents::Kind kind) {
    if (!self || !self->IsActiveAndEnabled()) return;
    if (kind != WindowEvents::Kind::FocusLost && kind != WindowEvents::Kind::Minimized) return;
    if (!LevelRunning()) return;
    Log::Info("Level paused: the window lost focus");
    // The window paused it, not the player: no interstitial comes with it.
    GameManager::instace->QuestPause(false);
  });
}

void PauseControl::OnDestroyed() {
  if (subscription_) WindowEvents::Unsubscribe(subscription_);
  subscription_ = 0;
}

void PauseControl::OnFrame() {
  if (UISystem* ui = UISystem::Find(gameObject().engine()); ui && ui->IsPortrait() && LevelRunning()) {
    Log::Info("Level paused: the window is taller than wide");
    GameManager::instace->QuestPause();
    return;
  }
  Input* input = Input::Current();
  if (!input) return;
  // The pause action as the player bound it, else the default keys.
  if (input->FindAction(ActionNames::kPause)) {
    // Once a pause action exists it replaces the default keys entirely, even in frames where it is
    // not pressed.
    if (input->ActionPressed(ActionNames::kPause)) Toggle();
    return;
  }
  for (const char* key : kPauseKeys)
    if (input->WasPressed(key)) {
      Toggle();
      // Stopping at the first pressed key keeps two default keys pressed in one frame from pausing
      // and resuming at once.
      return;
    }
}

void PauseControl::Toggle() {
  if (LevelRunning()) {
    GameManager::instace->QuestPause();
  } else if (LevelPaused() && !Time::Held()) {
    // With the settings open over the pause panel, the first press closes them and the next one
    // resumes the level.
    Settings* settings = gameObject().engine().FindFirst<Settings>();
    if (settings && settings->gameObject().IsActiveSelf())
      settings->gameObject().SetActive(false);
    else
      GameManager::instace->QuestResume();
  }
}

}  // namespace ff
