#pragma once

namespace ff {

class Animator;
struct AnimState;

// Behaviour attached to an animator state. OnStateExited runs once each time the animator leaves the state
// (a transition or a Play of another state); it does not run when the object is switched off. Hooks may
// switch objects off, destroy them or play other states.
class StateHook {
 public:
  virtual ~StateHook() = default;
  virtual void OnStateEntered(Animator& /*animator*/, const AnimState& /*state*/) {}
  virtual void OnStateExited(Animator& /*animator*/, const AnimState& /*state*/) {}
};

}  // namespace ff
