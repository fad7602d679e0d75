/*
 * Runs layered state machines that pose an object's parts, then adjusts the pose with simple
 * inverse kinematics. Each frame the layers are stepped in order: a layer advances its normalised
 * time, takes at most one transition and samples the current clip; after that the IK handlers run
 * and the goals are applied. Parameters and triggers are shared by the layers. Hooks, samplers and
 * handlers are outside code that may change states or disable or destroy the animator, so the code
 * checks that it is still running and looks layers up again after calling them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace ff {

namespace {

// Checks the direct children before going deeper, then searches each child's subtree in turn. A
// deep match under the first child therefore wins over a shallower grandchild under the second.
// The root itself is not tested.
Transform* FindDeep(Transform& root, std::string_view name) {
  for (Transform* c : root.Children())
    if (c->gameObject().Name() == name) return c;
  for (Transform* c : root.Children())
    if (Transform* t = FindDeep(*c, name)) return t;
  return nullptr;
}

}  // namespace

// 32-bit FNV-1a hash of the name, so an id can be computed without an animator. The top bit is
// dropped to keep it non-negative, and 0 becomes 1 because 0 stands for "no state" in
// CurrentStateId and "the current state" in Play.
int Animator::StateId(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  int id = static_cast<int>(h & 0x7fffffff);
  return id == 0 ? 1 : id;
}

int Animator::AddLayer(std::string name) {
  layers_.emplace_back();
  layers_.back().name = std::move(name);
  return static_cast<int>(layers_.size()) - 1;
}

// Missing layers are created on the way: layer 2 on an empty animator adds layers 0, 1 and 2. The
// first state of a layer becomes its default. The reference points into the layer's own list, so
// finish the builder calls on it before adding another state.
AnimState& Animator::AddState(std::string name, float length, int layer) {
  if (layer < 0) layer = 0;
  while (static_cast<int>(layers_.size()) <= layer) AddLayer("Layer " + std::to_string(layers_.size()));
  Layer& l = layers_[layer];
  AnimState s;
  s.id = StateId(name);
  s.name = std::move(name);
  s.length = length < 0 ? 0 : length;
  l.states.push_back(std::move(s));
  if (l.defaultState < 0) l.defaultState = 0;
  return l.states.back();
}

int Animator::FindStateIndex(const Layer& l, std::string_view name) const {
  for (size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::FindStateIndex(const Layer& l, int id) const {
  for (size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].id == id) return static_cast<int>(i);
  return -1;
}

AnimState* Animator::FindState(std::string_view name, int layer) {
  if (layer < 0 || layer >= LayerCount()) return nullptr;
  int i = FindStateIndex(layers_[layer], name);
  return i < 0 ? nullptr : &layers_[layer].states[i];
}

// Only stores the index; the layer moves there the next time it enters its default, not now.
bool Animator::SetDefaultState(std::string_view name, int layer) {
  if (layer < 0 || layer >= LayerCount()) return false;
  int i = FindStateIndex(layers_[layer], name);
  if (i < 0) return false;
  layers_[layer].defaultState = i;
  return true;
}

// Warns once per name, which catches misspelt parameters. The caller still stores the value, so a
// transition added later can use it.
void Animator::ReportIfUnused(std::string_view parameter) {
  if (reportedUnused_.contains(parameter)) return;
  for (const Layer& l : layers_)
    for (const AnimState& st : l.states)
      for (const AnimTransition& t : st.transitions)
        for (const AnimCondition& c : t.conditions)
          if (c.parameter == parameter) return;
  reportedUnused_.emplace(parameter);
  Log::Warning("animator on " + gameObject().Name() + ": parameter \"" + std::string(parameter) +
               "\" is used by no state or transition");
}

void Animator::SetBool(std::string_view name, bool value) {
  ReportIfUnused(name);
  auto it = bools_.find(name);
  if (it == bools_.end())
    bools_.emplace(std::string(name), value);
  else
    it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

// The trigger stays set until a transition consumes it, ResetTrigger clears it or the animator is
// enabled again.
void Animator::SetTrigger(std::string_view name) {
  ReportIfUnused(name);
  auto it = triggers_.find(name);
  if (it == triggers_.end())
    triggers_.emplace(std::string(name), true);
  else
    it->second = true;
}

void Animator::ResetTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it != triggers_.end()) it->second = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

bool Animator::StillRunning() const {
  return Alive() && IsActiveAndEnabled();
}

// Exit hooks run before enter hooks, and either may call Play. `entered` guards such nesting: if A
// goes to B and A's exit hook plays C, the inner call runs no exit hooks for B, which was never
// entered, and enters C. Back here the current state is no longer B, so B's enter hooks are
// skipped.
void Animator::ChangeState(int layer, int state, float normalizedTime) {
  int old = layers_[layer].current;
  bool wasEntered = layers_[layer].entered;
  layers_[layer].current = state;
  layers_[layer].time = std::max(0.0f, normalizedTime);
  layers_[layer].entered = false;
  if (old >= 0 && wasEntered) {
    // Copied: a hook may add states or play others.
    AnimState left = layers_[layer].states[old];
    for (auto& h : left.hooks)
      if (h) h->OnStateExited(*this, left);
  }
  if (layers_[layer].current == state && !layers_[layer].entered) {
    layers_[layer].entered = true;
    AnimState entered = layers_[layer].states[state];
    for (auto& h : entered.hooks)
      if (h) h->OnStateEntered(*this, entered);
  }
}

void Animator::EnterDefault(int layer) {
  int d = layers_[layer].defaultState;
  if (d >= 0 && d < static_cast<int>(layers_[layer].states.size())) ChangeState(layer, d, 0);
}

// A negative layer means every layer that has the state. If the state is already current and
// entered, only its time is moved and no hooks run.
bool Animator::Play(std::string_view name, int layer, float normalizedTime) {
  bool any = false;
  for (int i = 0; i < LayerCount(); ++i) {
    if (layer >= 0 && i != layer) continue;
    int s = FindStateIndex(layers_[i], name);
    if (s < 0) continue;
    any = true;
    if (layers_[i].current == s && layers_[i].entered)
      layers_[i].time = std::max(0.0f, normalizedTime);
    else
      ChangeState(i, s, normalizedTime);
  }
  if (!any) Log::Warning("animator on " + gameObject().Name() + ": no state \"" + std::string(name) + "\"");
  return any;
}

bool Animator::Play(int stateId, int layer, float normalizedTime) {
  bool any = false;
  for (int i = 0; i < LayerCount(); ++i) {
    if (layer >= 0 && i != layer) continue;
    Layer& l = layers_[i];
    // Id 0 moves the current state to the given time, entering the default first if the layer has
    // none.
    if (stateId == 0) {
      if (l.current < 0) EnterDefault(i);
      // Indexed afresh, since hooks run by EnterDefault may have added layers and left `l`
      // dangling.
      if (layers_[i].current < 0) continue;
      layers_[i].time = std::max(0.0f, normalizedTime);
      any = true;
      continue;
    }
    int s = FindStateIndex(l, stateId);
    if (s < 0) continue;
    any = true;
    if (l.current == s && l.entered)
      l.time = std::max(0.0f, normalizedTime);
    else
      ChangeState(i, s, normalizedTime);
  }
  if (!any)
    Log::Warning("animator on " + gameObject().Name() + ": no state with id " + std::to_string(stateId));
  return any;
}

std::string_view Animator::CurrentStateName(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  const Layer& l = layers_[layer];
  return l.current < 0 ? std::string_view() : std::string_view(l.states[l.current].name);
}

int Animator::CurrentStateId(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0;
  const Layer& l = layers_[layer];
  return l.current < 0 ? 0 : l.states[l.current].id;
}

// Can exceed 1 in a state that does not loop: 3 seconds into a 2 second state it gives 1.5, while
// the clip is held at 1.
float Animator::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0;
  return layers_[layer].time;
}

// An empty list holds, so a ToAtEnd transition depends on time alone. Triggers are only looked at
// here; StepLayer consumes them once the transition is really taken.
bool Animator::ConditionsHold(const AnimTransition& t) const {
  for (const AnimCondition& c : t.conditions) {
    switch (c.kind) {
      case AnimCondition::Kind::IfTrue:
        if (!GetBool(c.parameter)) return false;
        break;
      case AnimCondition::Kind::IfFalse:
        if (GetBool(c.parameter)) return false;
        break;
      case AnimCondition::Kind::Trigger:
        if (!IsTriggerSet(c.parameter)) return false;
        break;
    }
  }
  return true;
}

void Animator::StepLayer(int layer, float dt) {
  if (layers_[layer].current < 0) EnterDefault(layer);
  if (layers_[layer].current < 0 || !StillRunning()) return;
  {
    Layer& l = layers_[layer];
    const AnimState& s = l.states[l.current];
    // A state without length counts as finished at once, which also avoids dividing by zero.
    // Otherwise 0.1 seconds at speed 2 in a 0.5 second state adds 0.4.
    if (s.length <= 1e-6f)
      l.time = std::max(l.time, 1.0f);
    else
      l.time += dt * s.speed / s.length;
  }
  // Transitions: the first that holds is taken.
  const AnimState& s = layers_[layer].states[layers_[layer].current];
  for (size_t i = 0; i < s.transitions.size(); ++i) {
    const AnimTransition& t = s.transitions[i];
    if (t.atEnd && layers_[layer].time < t.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    int to = FindStateIndex(layers_[layer], t.to);
    // A transition to an unknown state is passed over with its triggers left set, and the next one
    // is tried.
    if (to < 0) continue;
    // Consumed before the hooks run, so a trigger set again by a hook survives. As layers share
    // triggers, a later layer no longer sees one consumed here.
    for (const AnimCondition& c : t.conditions)
      if (c.kind == AnimCondition::Kind::Trigger) ResetTrigger(c.parameter);
    ChangeState(layer, to, 0);
    // Hooks may have added states, so `s` and `t` must not be read after ChangeState. Time past
    // the exit point is not carried over; the new state starts at 0.
    break;
  }
  if (!StillRunning() || layers_[layer].current < 0) return;
  Layer& l = layers_[layer];
  const AnimState& now = l.states[l.current];
  // Wrapping comes after the transition check, so that a looping state can still reach an exitTime
  // of 1. A time of 1.25 becomes 0.25.
  if (now.loop && l.time >= 1) l.time = std::fmod(l.time, 1.0f);
  if (now.clip) {
    auto clip = now.clip;  // the sampler may change states
    clip->Sample(*this, now.loop ? l.time : std::min(l.time, 1.0f));
  }
}

// A negative speed is treated as 0, which still samples the clips but does not run them backwards.
// Later layers pose over earlier ones, and IK comes last because it turns the pose the clips have
// left.
void Animator::Advance(float dt) {
  if (!StillRunning()) return;
  float step = std::max(0.0f, dt * speed);
  for (int i = 0; i < LayerCount(); ++i) {
    StepLayer(i, step);
    if (!StillRunning()) return;
  }
  RunIKPass();
  if (applyIK && StillRunning()) ApplyIK();
}

// Starts afresh: triggers are cleared but bools keep their values. The layers are reset directly
// rather than through ChangeState, so no exit hooks run for the states they were in.
void Animator::OnEnabled() {
  for (auto& t : triggers_) t.second = false;
  for (Layer& l : layers_) {
    l.current = -1;
    l.entered = false;
    l.time = 0;
  }
  for (int i = 0; i < LayerCount(); ++i) EnterDefault(i);
}

void Animator::OnFrame() {
  Advance(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// ---- inverse kinematics ----

void Animator::SetGoalPositionWeight(IKGoal g, float w) {
  goals_[Index(g)].positionWeight = Mathf::Clamp01(w);
}
void Animator::SetGoalRotationWeight(IKGoal g, float w) {
  goals_[Index(g)].rotationWeight = Mathf::Clamp01(w);
}
void Animator::SetGoalPosition(IKGoal g, const Vec3& p) {
  goals_[Index(g)].position = p;
}
void Animator::SetGoalRotation(IKGoal g, const Quat& q) {
  goals_[Index(g)].rotation = q.Normalized();
}
void Animator::SetLookAtWeight(float w) {
  lookAtWeight_ = Mathf::Clamp01(w);
}

void Animator::SetBodyRotation(const Quat& q) {
  bodyRotation_ = q.Normalized();
  bodyRotationSet_ = true;
}

// The handler is tied to the owner's life and is dropped on the first pass after the owner is
// gone. The returned id is for removing it sooner.
int Animator::AddIKPassHandler(const Component& owner, std::function<void(int)> handler) {
  int id = nextHandlerId_++;
  ikHandlers_.push_back({id, owner.LifeWatch(), std::move(handler)});
  return id;
}

void Animator::RemoveIKPassHandler(int id) {
  ikHandlers_.erase(
      std::remove_if(ikHandlers_.begin(), ikHandlers_.end(), [&](const IKHandler& h) { return h.id == id; }),
      ikHandlers_.end());
}

void Animator::RunIKPass() {
  ikHandlers_.erase(std::remove_if(ikHandlers_.begin(), ikHandlers_.end(),
                                   [](const IKHandler& h) { return h.life.expired(); }),
                    ikHandlers_.end());
  // Works on a copy, so handlers may add or remove others. One added now first runs on the next
  // pass; one removed now may still run in this one.
  auto handlers = ikHandlers_;
  for (auto& h : handlers) {
    // Checked again, because an earlier handler in this pass may have destroyed the owner.
    if (h.life.expired() || !h.fn) continue;
    h.fn(0);
    if (!StillRunning()) return;
  }
}

// Limbs are swung whole about their own origin to point at the goal, not bent or stretched to
// reach it. With a limb hanging straight down and a goal level with its origin the full turn is 90
// degrees, so a weight of 0.5 gives 45. Goals and weights persist until set again.
void Animator::ApplyIK() {
  for (int g = 0; g < 4; ++g) {
    const Goal& goal = goals_[g];
    if (goal.positionWeight > 0)
      if (Part* limb = FindPart(ikLimbs[g])) {
        Transform& t = *limb->transform;
        Vec3 want = goal.position - t.Position();
        // Limbs hang along their local down axis.
        Vec3 dir = t.Rotation() * Vec3::Down();
        // A goal at the limb's own origin gives no direction to turn to.
        if (want.Length() > 1e-5f) {
          Quat turn = Quat::FromToRotation(dir, want.Normalized());
          t.SetRotation(Quat::Slerp(Quat::Identity(), turn, goal.positionWeight) * t.Rotation());
        }
      }
    // Done after the limb is aimed, so that an end attached to the limb keeps the world rotation
    // set here.
    if (goal.rotationWeight > 0)
      if (Part* end = FindPart(ikEnds[g])) {
        Transform& t = *end->transform;
        t.SetRotation(Quat::Slerp(t.Rotation(), goal.rotation, goal.rotationWeight));
      }
  }
  if (lookAtWeight_ > 0)
    if (Part* head = FindPart(headPart)) {
      Transform& t = *head->transform;
      Vec3 want = lookAtPosition_ - t.Position();
      if (want.Length() > 1e-5f)
        t.SetRotation(Quat::Slerp(t.Rotation(), Quat::LookRotation(want.Normalized()), lookAtWeight_));
    }
  if (bodyRotationSet_) {
    if (Part* body = FindPart(bodyPart)) body->transform->SetRotation(bodyRotation_);
    // Unlike the goals, a body rotation lasts for one pass and must be set again each frame.
    bodyRotationSet_ = false;
  }
}

// ---- parts ----

Animator::Part* Animator::FindPart(std::string_view path) {
  auto it = parts_.find(path);
  if (it != parts_.end() && it->second.transform) return &it->second;
  Transform* t = path.empty() ? &transform() : transform().ChildByName(path);
  if (!t && !path.empty() && path.find('/') == std::string_view::npos) t = FindDeep(transform(), path);
  if (!t) return nullptr;
  Part p{Ref<Transform>(t), t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
  auto [pos, _] = parts_.insert_or_assign(std::string(path), p);
  return &pos->second;
}

// Poses are set from the rest pose, so repeated calls do not add up: 10 degrees on a rest of 30
// about the same axis gives 40 every frame. An unknown part is ignored.
void Animator::PosePart(std::string_view path, const Quat& rotationFromRest, const Vec3& offsetFromRest) {
  Part* p = FindPart(path);
  if (!p) return;
  p->transform->SetLocalRotation(p->restRotation * rotationFromRest);
  p->transform->SetLocalPosition(p->restPosition + offsetFromRest);
}

}  // namespace ff
