#pragma once
#include "engine/anim/StateHook.h"

namespace ff {

// On the fade state of the completion fade panel: leaving the state opens the completion screen.
class QuestComplete : public StateHook {
 public:
  void OnStateExited(Animator& animator, const AnimState& state) override;
};

}  // namespace ff
