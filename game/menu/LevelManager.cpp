/*
 * Builds the level buttons from a template on creation, then at start locks those beyond the
 * stored progress and gives each a press action. A button's place in levelButtons decides its lock
 * and is what a press stores in CurrentLevel. Places count from 0, while names and labels count
 * from 1.
 */
#include "game/menu/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"

namespace ff {

LevelManager::LevelManager() {
  RegisterOperation("Back", [this] { Back(); });
  RegisterOperation("UnlockNextLevel", [this] { UnlockNextLevel(); });
  RegisterOperation("ActionOnButtonClick", [this] { ActionOnButtonClick(); });
}

void LevelManager::OnCreated() {
  if (!instance) instance = this;
  GenerateLevels();
}

void LevelManager::OnDestroyed() {
  // A second manager being destroyed leaves the registered one in place.
  if (instance.get() == this) instance.reset();
}

void LevelManager::OnStarted() {
  CheckLevelLocked();
  GetButtonsListeners();
}

void LevelManager::GenerateLevels() {
  Engine& engine = gameObject().engine();
  for (int i = 1; i <= totalLevel; ++i) {
    GameObject* copy = engine.Spawn(generalLevel, levelParent);
    if (!copy) return;  // the engine has said which template is missing
    copy->SetName("Level" + std::to_string(i));
    Transform* label = copy->transform().Child(0);
    if (Label* l = label ? label->gameObject().Get<Label>() : nullptr)
      l->SetText("Level " + std::to_string(i));
    copy->transform().SetLocalScale({1, 1, 1});
    Button* button = copy->Get<Button>();
    if (!button) Log::Warning("LevelManager: the level button template has no button");
    // A missing button is stored as null too, so later buttons keep their level's index; the loops
    // below skip it.
    levelButtons.push_back(button);
  }
}

void LevelManager::CheckLevelLocked() {
  for (int i = 0; i < static_cast<int>(levelButtons.size()); ++i) {
    Button* button = levelButtons[i];
    if (!button) continue;
    // Progress 0 opens only "Level 1"; progress 3 opens "Level 1" to "Level 4".
    if (i <= GlobalData::HighestProgress()) {
      if (Transform* lock = button->transform().Child(1)) lock->gameObject().SetActive(false);
      button->interactable = true;
    } else {
      button->interactable = false;
    }
  }
}

// Adds an action to each button on every call, so calling it twice would make one press fire
// twice.
void LevelManager::GetButtonsListeners() {
  for (int i = 0; i < static_cast<int>(levelButtons.size()); ++i) {
    Button* button = levelButtons[i];
    if (!button) continue;
    Ref<LevelManager> self(this);
    button->AddAction([self, i] {
      if (self) self->OnButtonClick(i);
    });
  }
}

void LevelManager::OnButtonClick(int n) {
  // Stored before the listeners run, so they can read the new pick.
  GlobalData::CurrentLevel = n;
  ActionOnButtonClick();
}

void LevelManager::ActionOnButtonClick() {
  // A listener may change the list; run a copy.
  std::vector<std::function<void()>> run = onButtonClick;
  for (auto& f : run)
    if (f) f();
}

void LevelManager::Back() {
  gameObject().engine().LoadScene("Menu");
}

void LevelManager::UnlockNextLevel() {
  // The count stops growing at the number of buttons.
  if (GlobalData::UnlockedLevels.Get() < static_cast<int>(levelButtons.size()))
    GlobalData::UnlockedLevels += 1;
  CheckLevelLocked();
}

void LevelManager::UnlockSpecificLevel([[maybe_unused]] int levelNo) {}

}  // namespace ff
