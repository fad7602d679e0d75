#pragma once
#include "engine/anim/StateHook.h"

namespace ff {

// On the fade state of the failure fade panel: leaving the state opens the failure screen.
class QuestFail : public StateHook {
 public:
  void OnStateExited(Animator& animator, const AnimState& state) override;
};

}  // namespace ff
