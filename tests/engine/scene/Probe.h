/*
 * Turns the engine's lifecycle calls into text lines in a journal the test owns, so the order of
 * calls can be compared with a list. The hooks run after the entry is written, which lets a test
 * act from inside a callback. Frames and physics steps are counted instead, and frames are also
 * noted on request.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"

namespace ff::test {

// Records its lifecycle calls as "<tag>.<event>" into a shared journal.
class Probe : public Component {
  FF_COMPONENT(Probe)
 public:
  Probe(std::vector<std::string>& journal, std::string tag, bool frames = false)
      : journal_(journal), tag_(std::move(tag)), frames_(frames) {}

  std::function<void()> onCreated, onStarted, onFrame;
  int frameCount = 0, stepCount = 0;

 protected:
  void OnCreated() override {
    Note("created");
    if (onCreated) onCreated();
  }
  void OnEnabled() override { Note("enabled"); }
  void OnDisabled() override { Note("disabled"); }
  void OnStarted() override {
    Note("started");
    if (onStarted) onStarted();
  }
  void OnFrame() override {
    ++frameCount;
    if (frames_) Note("frame");
    if (onFrame) onFrame();
  }
  void OnPhysicsStep() override { ++stepCount; }
  void OnDestroyed() override { Note("destroyed"); }

 private:
  void Note(const char* ev) { journal_.push_back(tag_ + "." + ev); }
  // Not owned. It must outlive the probe, which still writes to it when it is disabled and
  // destroyed.
  std::vector<std::string>& journal_;
  std::string tag_;
  bool frames_;
};

}  // namespace ff::test
