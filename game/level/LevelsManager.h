#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"

namespace ff {

class Level;

// A self-contained scene set-up: when created it places one vehicle and one level object from its own lists,
// chosen by the stored "playerId" and "lvl" or, with the test switches, by its own 1-based numbers.
class LevelsManager : public Component {
  FF_COMPONENT(LevelsManager)
 public:
  bool playerTest = false;
  int playerId = 1;
  std::vector<Template> Players;
  bool levelTest = false;
  int levelId = 1;
  std::vector<Template> Levels;
  Ref<Level> currentLevel;

  static constexpr const char* kPlayerKey = "playerId";
  static constexpr const char* kLevelKey = "lvl";

 protected:
  void OnCreated() override;
};

}  // namespace ff
