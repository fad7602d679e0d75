#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"

namespace ff {

class Button;
class Transform;

// The level grid: numbered buttons generated from one template, locked beyond the stored progress; a press of
// an open one stores the pick in CurrentLevel and fires onButtonClick.
class LevelManager : public Component {
  FF_COMPONENT(LevelManager)
 public:
  static inline Ref<LevelManager> instance;

  int totalLevel = 0;
  Ref<Transform> levelParent;
  // A button whose first child holds the number label and whose second child is the lock sign.
  Template generalLevel;
  std::string sceneName;
  std::vector<Ref<Button>> levelButtons;
  // Bound by the scene; fired after a level is picked.
  std::vector<std::function<void()>> onButtonClick;

  // Registers "Back", "UnlockNextLevel" and "ActionOnButtonClick" for the scene's controls.
  LevelManager();

  void GenerateLevels();
  void CheckLevelLocked();
  void GetButtonsListeners();
  void OnButtonClick(int n);
  void ActionOnButtonClick();
  void Back();
  void UnlockNextLevel();
  void UnlockSpecificLevel(int levelNo);

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;
};

}  // namespace ff
