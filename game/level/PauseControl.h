#pragma once
#include "engine/scene/Component.h"

namespace ff {

// The level's pause keys and window focus, on the level controller's object. The pause action as the player
// bound it (without one: Escape, P or the pad's Start button) pauses a running level and resumes a paused one
// through GameManager's QuestPause and QuestResume (a settings panel open over the pause panel closes first).
// Losing the window's focus, or the window being minimised, pauses a running level the same way but without
// the pause's interstitial; when the focus comes back the level stays paused until the player resumes it, so
// a pause the player chose is never lifted by the window.
// A window taller than wide (a phone held upright, where the turn-the-phone card covers the game) pauses a
// running level in the same way.
class PauseControl : public Component {
  FF_COMPONENT(PauseControl)
 public:
  static constexpr const char* kPauseKeys[] = {"Escape", "P", "PadStart"};

  // The drive has begun and the run has not ended, the level is not paused and nothing covers the game.
  static bool LevelRunning();
  static bool LevelPaused();

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Toggle();
  int subscription_ = 0;
};

}  // namespace ff
