#include "game/menu/DailyTaskManager.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace ff {

DailyTaskManager::DailyTaskManager() {
  RegisterOperation("OpenPark", [this] { OpenPark(); });
  RegisterOperation("CloseTasks", [this] { CloseTasks(); });
}

void DailyTaskManager::OnCreated() {
  if (!ins) ins = this;
}

void DailyTaskManager::OnDestroyed() {
  if (ins.get() == this) ins.reset();
}

void DailyTaskManager::OpenPark() {
  if (menu && menu->IsActiveSelf()) {
    menu->SetActive(false);
    menuHidden_ = true;
  }
  if (park) {
    park->SetActive(true);
    if (Canvas* canvas = park->Get<Canvas>()) canvas->SetEnabled(true);
    // The screen may carry other animators (an opening fade); the one with the state plays it.
    for (Animator* animator : park->GetAll<Animator>())
      if (animator->FindState(kAppearState)) {
        animator->Play(kAppearState);
        break;
      }
  }
  CloseTasks();
}

void DailyTaskManager::CloseTasks() {
  if (dailyTasks) dailyTasks->SetActive(false);
}

// The garage screen has its own way back (its close control); the menu that OpenPark hid returns with it.
void DailyTaskManager::OnFrame() {
  if (!menuHidden_) return;
  if (park && park->IsActive()) return;
  menuHidden_ = false;
  if (menu) menu->SetActive(true);
}

}  // namespace ff
