#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;

// The task panel's controller: closes the panel, or opens the garage screen over the menu, for the task
// card's go button.
class DailyTaskManager : public Component {
  FF_COMPONENT(DailyTaskManager)
 public:
  static inline Ref<DailyTaskManager> ins;

  static constexpr const char* kAppearState = "Appear";

  Ref<GameObject> park;        // the garage screen
  Ref<GameObject> dailyTasks;  // the task panel
  Ref<GameObject> menu;        // the main menu panel

  // Registers "OpenPark" and "CloseTasks".
  DailyTaskManager();

  // Hides the menu, switches the garage screen on (its canvas too) and plays its "Appear" state, then
  // closes the task panel. The menu comes back when the garage screen is closed.
  void OpenPark();
  void CloseTasks();

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  bool menuHidden_ = false;
};

}  // namespace ff
