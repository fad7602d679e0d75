#pragma once
#include <functional>
#include <string>

namespace ff {

class Animator;

// A procedural animation: a function of normalised time (0 at the start of the state, 1 at its end) that
// poses parts of the animated object, found by name through Animator::Part.
class AnimClip {
 public:
  using Sampler = std::function<void(Animator&, float normalizedTime)>;
  AnimClip(std::string name, Sampler sampler) : name_(std::move(name)), sampler_(std::move(sampler)) {}

  const std::string& Name() const { return name_; }
  void Sample(Animator& animator, float t) const {
    if (sampler_) sampler_(animator, t);
  }

 private:
  std::string name_;
  Sampler sampler_;
};

}  // namespace ff
