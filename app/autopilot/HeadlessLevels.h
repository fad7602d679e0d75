#pragma once
#include <memory>
#include <string>

#include "engine/scene/Engine.h"

namespace ff {

// An engine set up as a headless run of the game's level scene: input, UI and a renderer without a window,
// the physics world, the level scene "Gameplay" and every template it spawns (the park, the garage vehicles,
// the passengers, the levels of the content data folder, the police car and the flying coin). Benchmarks and
// end-to-end tests play levels on it.
class HeadlessLevels {
 public:
  HeadlessLevels();
  ~HeadlessLevels();
  HeadlessLevels(const HeadlessLevels&) = delete;
  HeadlessLevels& operator=(const HeadlessLevels&) = delete;

  Engine& engine() { return *engine_; }
  // The content data folder in use.
  static std::string DataFolder();
  // Registers the templates the level scene spawns (all of them, or those of this folder's own content).
  static void RegisterTemplates(Engine& engine, const std::string& dataFolder);

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace ff
