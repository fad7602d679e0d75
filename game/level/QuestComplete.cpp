/*
 * Passes the end of the animation state on to UIManager's OnQuestComplete.
 */
#include "game/level/QuestComplete.h"

#include "game/level_ui/UIManager.h"

namespace ff {

void QuestComplete::OnStateExited(Animator&, const AnimState&) {
  if (UIManager::instance) UIManager::instance->OnQuestComplete();
}

}  // namespace ff
