#pragma once
#include <string>

namespace ff {

class Engine;
struct FrontEndData;

// The menu scene: the park with its dinosaurs behind the menu, seen by a camera that turns between preset
// views as panels open; the main panel, the progress map, the level grid, the garage, task, reward and
// profile panels, settings and the quit question, all from layout files under the content data folder's ui/;
// the menu manager, the level grid and the loading panel that starts a level run.
class MenuScene {
 public:
  static constexpr const char* kLevelButton = "UI/LevelButton";
  static void Build(Engine& engine, const FrontEndData& data);
};

}  // namespace ff
