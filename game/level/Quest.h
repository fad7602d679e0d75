#pragma once
#include "engine/scene/Component.h"

namespace ff {

// Root component of every level object: whether the level is a coin-collecting bonus level, and the hooks the
// level controller and the level screens call at the start and end of play.
class Quest : public Component {
  FF_COMPONENT(Quest)
 public:
  bool isBonusLevel = false;
  int bonusLevelTotalCoins = 0;

  void InstructionSetting();
  void ActivateEnemeies() {}
  void EnemiesOnComplete() {}
  void EnemiesOnFail() {}

 protected:
  void OnStarted() override;
};

}  // namespace ff
