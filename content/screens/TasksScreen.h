#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/readers/TasksData.h"
#include "game/menu/Task.h"

namespace ff {

class GameObject;
class Layout;
class Sprite;
class Theme;

// The daily task in the menu: the full card on the task panel (ui/menu_tasks.json, in "tasksContent") with
// its claim and go button, the summary on the main panel's task tile, and the task panel's controller that
// the go button uses. The layout's BindActions comes afterwards.
class TasksScreen {
 public:
  struct Built {
    Task* card = nullptr;     // on the task panel
    Task* summary = nullptr;  // on the main panel
  };
  // garagePanel is the screen the purchase tasks send the player to.
  static Built Build(Layout& layout, const Theme& theme, const std::string& uiFolder, const TasksData& data,
                     GameObject& managers, GameObject& garagePanel);

  // The card's task list from the data; unknown kinds and pictures have been refused by the loader.
  static std::vector<Task::Tasks> TasksOf(const TasksData& data);
  // A copy of the style's picture painted in its colour, for a button background that is swapped whole.
  static std::shared_ptr<Sprite> Painted(const Theme& theme, const std::string& style);
};

}  // namespace ff
