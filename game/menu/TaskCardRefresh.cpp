/*
 * Re-runs SetTask and then CheckIfCompleted on each listed card that exists and has started.
 */
#include "game/menu/TaskCardRefresh.h"

#include "game/menu/Task.h"

namespace ff {

void TaskCardRefresh::Refresh() {
  for (const Ref<Task>& card : cards)
    if (card && card->HasStarted()) {
      card->SetTask();
      card->CheckIfCompleted();
    }
}

}  // namespace ff
