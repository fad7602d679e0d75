/*
 * Passes the end of the animation state on to UIManager's OnQuestFail.
 */
#include "game/level/QuestFail.h"

#include "game/level_ui/UIManager.h"

namespace ff {

void QuestFail::OnStateExited(Animator&, const AnimState&) {
  if (UIManager::instance) UIManager::instance->OnQuestFail();
}

}  // namespace ff
