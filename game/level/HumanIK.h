#pragma once
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

// Poses a character's hands, feet and gaze on target objects in its animator's inverse-kinematics pass.
class HumanIK : public Component {
  FF_COMPONENT(HumanIK)
 public:
  bool ikActive = false;
  Ref<Transform> rightHandTarget;
  Ref<Transform> leftHandTarget;
  Ref<Transform> rightFootTarget;
  Ref<Transform> leftFootTarget;
  Ref<Transform> lookObj;

  // The animator's IK pass.
  void OnIKPass(int layer);

 protected:
  void OnStarted() override;

  Ref<Animator> animator;

 private:
  void PoseLimb(IKGoal goal, const Ref<Transform>& target);
};

}  // namespace ff
