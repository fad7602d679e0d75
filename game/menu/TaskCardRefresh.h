#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Task;

// Shows the task cards afresh whenever its object (a panel) is switched on or off: a card elsewhere in the
// menu catches up with a claim made on another card, or with a purchase made in the garage.
class TaskCardRefresh : public Component {
  FF_COMPONENT(TaskCardRefresh)
 public:
  std::vector<Ref<Task>> cards;

 protected:
  void OnEnabled() override { Refresh(); }
  void OnDisabled() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace ff
