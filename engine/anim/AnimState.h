#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/anim/AnimTransition.h"
#include "engine/anim/StateHook.h"

namespace ff {

// A state of an animator layer: it lasts `length` seconds (at speed 1), then holds its last pose or, with
// loop, starts over. Its identifier is Animator::StateId(name).
struct AnimState {
  std::string name;
  int id = 0;
  float length = 1;
  float speed = 1;
  bool loop = false;
  std::shared_ptr<AnimClip> clip;
  std::vector<AnimTransition> transitions;
  std::vector<std::shared_ptr<StateHook>> hooks;

  // Builder shorthands.
  AnimState& Loop(bool on = true) {
    loop = on;
    return *this;
  }
  AnimState& Clip(std::shared_ptr<AnimClip> c) {
    clip = std::move(c);
    return *this;
  }
  AnimState& Hook(std::shared_ptr<StateHook> h) {
    hooks.push_back(std::move(h));
    return *this;
  }
  AnimState& ToAtEnd(std::string target) {
    transitions.push_back({std::move(target), {}, true, 1});
    return *this;
  }
  AnimState& ToOnTrigger(std::string target, std::string trigger) {
    transitions.push_back(
        {std::move(target), {{std::move(trigger), AnimCondition::Kind::Trigger}}, false, 1});
    return *this;
  }
  AnimState& ToOnBool(std::string target, std::string parameter, bool value) {
    transitions.push_back(
        {std::move(target),
         {{std::move(parameter), value ? AnimCondition::Kind::IfTrue : AnimCondition::Kind::IfFalse}},
         false,
         1});
    return *this;
  }
};

}  // namespace ff
