#pragma once
#include <memory>

#include "engine/scene/Engine.h"

namespace ff {

// An engine set up as a headless run of the game: input, UI and a renderer without a window, the physics
// world, and the game's scenes and templates from the scene catalog, so that loading "Gameplay" plays the
// stored level as the game does. Benchmarks and end-to-end tests play levels on it.
class HeadlessLevels {
 public:
  HeadlessLevels();
  ~HeadlessLevels();
  HeadlessLevels(const HeadlessLevels&) = delete;
  HeadlessLevels& operator=(const HeadlessLevels&) = delete;

  Engine& engine() { return *engine_; }

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace ff
