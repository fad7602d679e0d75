/*
 * Registers a handler for the animator's IK pass and, on each pass, either releases all goals or
 * pins hands, feet and gaze to their targets. Targets are read anew each time, so moving ones are
 * followed.
 */
#include "game/level/HumanIK.h"

#include "engine/scene/GameObject.h"

namespace ff {

void HumanIK::OnStarted() {
  animator = gameObject().Get<Animator>();
  if (Animator* a = animator.get())
    a->AddIKPassHandler(*this, [this](int layer) {
      // Tested on every pass because the handler stays registered while the component is disabled.
      if (IsActiveAndEnabled()) OnIKPass(layer);
    });
}

void HumanIK::PoseLimb(IKGoal goal, const Ref<Transform>& target) {
  Transform* t = target.get();
  // A limb without a target is skipped and its weights are left as they were.
  if (!t) return;
  Animator& a = *animator;
  a.SetGoalPositionWeight(goal, 1);
  a.SetGoalRotationWeight(goal, 1);
  a.SetGoalPosition(goal, t->Position());
  a.SetGoalRotation(goal, t->Rotation());
}

void HumanIK::OnIKPass([[maybe_unused]] int layer) {
  Animator* a = animator.get();
  if (!a) return;
  if (!ikActive) {
    // Weight 0 takes the goals out of the pose, leaving the limbs to the animation.
    for (IKGoal g : {IKGoal::RightHand, IKGoal::LeftHand, IKGoal::RightFoot, IKGoal::LeftFoot}) {
      a->SetGoalPositionWeight(g, 0);
      a->SetGoalRotationWeight(g, 0);
    }
    a->SetLookAtWeight(0);
    return;
  }
  if (Transform* look = lookObj.get()) {
    a->SetLookAtWeight(1);
    a->SetLookAtPosition(look->Position());
  }
  PoseLimb(IKGoal::RightHand, rightHandTarget);
  PoseLimb(IKGoal::LeftHand, leftHandTarget);
  PoseLimb(IKGoal::RightFoot, rightFootTarget);
  PoseLimb(IKGoal::LeftFoot, leftFootTarget);
}

}  // namespace ff
