#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimState.h"
#include "engine/anim/IKGoal.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

// A state machine per layer, driven by bool and trigger parameters, that plays procedural clips on the parts
// of its object and runs an inverse-kinematics pass.
//
// Each frame (scaled time, or real time with useUnscaledTime) every layer advances its state's time, takes
// the first transition whose conditions hold, and samples the clip of its state; then the IK pass handlers
// run (components on the object set goals there) and the goals are applied to the parts named in ikParts.
// When the animator is switched on, every layer starts over in its default state (the first state added
// unless set otherwise) and pending triggers are cleared.
class Animator : public Component {
  FF_COMPONENT(Animator)
 public:
  struct Part {
    Ref<Transform> transform;
    Vec3 restPosition;
    Quat restRotation;
    Vec3 restScale{1, 1, 1};
  };

  float speed = 1;
  bool useUnscaledTime = false;
  bool applyIK = true;
  // Part paths (relative to this object) that the IK goals move: the limb whose root is aimed at the goal
  // position, and the part that takes the goal rotation. Missing parts are skipped.
  std::array<std::string, 4> ikLimbs{"LeftArm", "RightArm", "LeftLeg", "RightLeg"};
  std::array<std::string, 4> ikEnds{"LeftArm/LeftHand", "RightArm/RightHand", "LeftLeg/LeftFoot",
                                    "RightLeg/RightFoot"};
  std::string headPart = "Head";
  std::string bodyPart = "Body";

  // Identifier of a state name (a stable non-zero hash). Identifier 0 means "the current state".
  static int StateId(std::string_view name);

  // Layers and states. Layer 0 exists from the start.
  int AddLayer(std::string name);
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  // Adds a state to a layer (creating missing layers); the first one becomes the default.
  AnimState& AddState(std::string name, float length, int layer = 0);
  AnimState* FindState(std::string_view name, int layer = 0);
  bool SetDefaultState(std::string_view name, int layer = 0);

  // Parameters. Unknown names read as false. Setting one that no transition of any state names is logged,
  // once per name (a misspelt or stale name would otherwise do nothing, silently).
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // A trigger stays set until a transition consumes it or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // Plays a state from normalizedTime on a layer, or on every layer that has it (layer -1). Identifier 0
  // restarts the current state. Leaving the old state runs its exit hooks; restarting a state does not.
  // Returns false with a log line when no layer has the state.
  bool Play(std::string_view name, int layer = -1, float normalizedTime = 0);
  bool Play(int stateId, int layer = -1, float normalizedTime = 0);

  std::string_view CurrentStateName(int layer = 0) const;
  int CurrentStateId(int layer = 0) const;
  bool IsInState(std::string_view name, int layer = 0) const { return CurrentStateName(layer) == name; }
  // Time in the current state as a fraction of its length (grows past 1 for a state that holds at its end).
  float NormalizedTime(int layer = 0) const;

  // Advances by dt seconds of animation time; the frame update calls it with the frame's time.
  void Advance(float dt);

  // IK goals, set from the IK pass. Weights are kept until changed.
  void SetGoalPositionWeight(IKGoal g, float w);
  void SetGoalRotationWeight(IKGoal g, float w);
  void SetGoalPosition(IKGoal g, const Vec3& p);
  void SetGoalRotation(IKGoal g, const Quat& q);
  float GoalPositionWeight(IKGoal g) const { return goals_[Index(g)].positionWeight; }
  float GoalRotationWeight(IKGoal g) const { return goals_[Index(g)].rotationWeight; }
  Vec3 GoalPosition(IKGoal g) const { return goals_[Index(g)].position; }
  Quat GoalRotation(IKGoal g) const { return goals_[Index(g)].rotation; }
  void SetLookAtWeight(float w);
  void SetLookAtPosition(const Vec3& p) { lookAtPosition_ = p; }
  float LookAtWeight() const { return lookAtWeight_; }
  Vec3 LookAtPosition() const { return lookAtPosition_; }
  // World rotation of the body part for this pass.
  void SetBodyRotation(const Quat& q);
  Quat BodyRotation() const { return bodyRotation_; }

  // Runs handler(layer) in every IK pass while owner lives. Returns an id for RemoveIKPassHandler.
  int AddIKPassHandler(const Component& owner, std::function<void(int layer)> handler);
  void RemoveIKPassHandler(int id);

  // A named part of the animated object ("" = the object itself), with its pose when first asked for.
  Part* FindPart(std::string_view path);
  // Poses a part relative to its rest pose (clips use these).
  void PosePart(std::string_view path, const Quat& rotationFromRest,
                const Vec3& offsetFromRest = Vec3::Zero());

 protected:
  void OnEnabled() override;
  void OnFrame() override;

 private:
  struct Layer {
    std::string name = "Base";
    std::vector<AnimState> states;
    int defaultState = -1;
    int current = -1;
    bool entered = false;
    float time = 0;  // normalised
  };
  struct Goal {
    float positionWeight = 0, rotationWeight = 0;
    Vec3 position;
    Quat rotation;
  };
  struct IKHandler {
    int id;
    std::weak_ptr<void> life;
    std::function<void(int)> fn;
  };
  static int Index(IKGoal g) { return static_cast<int>(g); }
  int FindStateIndex(const Layer& l, std::string_view name) const;
  int FindStateIndex(const Layer& l, int id) const;
  void ChangeState(int layer, int state, float normalizedTime);
  void EnterDefault(int layer);
  bool ConditionsHold(const AnimTransition& t) const;
  void StepLayer(int layer, float dt);
  void RunIKPass();
  void ApplyIK();
  bool StillRunning() const;
  void ReportIfUnused(std::string_view parameter);

  std::vector<Layer> layers_ = std::vector<Layer>(1);
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, bool, std::less<>> triggers_;
  std::set<std::string, std::less<>> reportedUnused_;
  std::array<Goal, 4> goals_;
  float lookAtWeight_ = 0;
  Vec3 lookAtPosition_;
  Quat bodyRotation_;
  bool bodyRotationSet_ = false;
  std::vector<IKHandler> ikHandlers_;
  int nextHandlerId_ = 1;
  std::map<std::string, Part, std::less<>> parts_;
};

}  // namespace ff
