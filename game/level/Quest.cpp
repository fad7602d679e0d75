/*
 * Shows the level's opening screen through UIManager: bonus levels get their own display, others
 * the instructions, which can also be requested later by operation name.
 */
#include "game/level/Quest.h"

#include "engine/core/Log.h"
#include "game/level_ui/UIManager.h"

namespace ff {

void Quest::OnStarted() {
  RegisterOperation("InstructionSetting", [this] { InstructionSetting(); });
  if (isBonusLevel) {
    if (UIManager::instance) UIManager::instance->ShowForBonusLevel();
  } else {
    InstructionSetting();
  }
}

void Quest::InstructionSetting() {
  if (UIManager::instance)
    UIManager::instance->SetInstructions();
  else
    Log::Warning("Quest: no UIManager in the scene; the instructions are not shown");
}

}  // namespace ff
