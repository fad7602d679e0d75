// The engine's scheduler: routines, delayed calls and the frame loop.
#include "engine/scene/Engine.h"

#include <algorithm>
#include <utility>

#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ff {
namespace {
// Upper limit on the catch-up work of a single frame; RunPhysicsSteps drops whatever time remains
// beyond it.
constexpr int kMaxPhysicsStepsPerFrame = 10;
}  // namespace

// ---- routines and calls ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  // The owner must be active in the hierarchy and not be waiting for destruction; otherwise an
  // empty handle is returned and none of the routine runs.
  if (!owner || !owner->object_->activeInHierarchy_ || owner->destroyPending_) {
    Log::Warning("a routine cannot start on an inactive or destroyed component");
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  state->handle = routine.Release();
  state->owner = owner;
  if (!state->handle) return {};
  // The first part runs at once, up to its first wait.
  state->handle.resume();
  // The handle is made before state is moved into the list. A routine that finished in its first
  // part is never listed.
  RoutineHandle h{state};
  if (!state->Done()) routines_.push_back(std::move(state));
  return h;
}

void Engine::StopRoutines(Component* owner) {
  // Only marks the entries; RunRoutinesAndCalls erases them after its pass, so a routine may stop
  // itself or others while the list is being walked.
  for (auto& r : routines_)
    if (r->owner == owner) r->stopped = true;
}

void Engine::StopRoutine(Component* owner, const RoutineHandle& h) {
  auto s = h.Lock();
  if (!s) return;
  if (s->owner != owner) {
    Log::Warning("StopRoutine refused: the routine belongs to another component");
    return;
  }
  s->stopped = true;
}

void Engine::CallLater(Component* owner, std::string_view name, float delay) {
  // The life watch lets the call lapse with its owner, and the frame number keeps the current
  // frame's time from counting towards the delay.
  calls_.push_back({owner, owner->LifeWatch(), std::string(name), delay, Time::FrameCount()});
}

void Engine::CancelCallLater(Component* owner, std::string_view name) {
  // An empty name cancels every call of this owner.
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](auto& c) { return c.owner == owner && (name.empty() || c.name == name); }),
               calls_.end());
}

bool Engine::IsCallPending(const Component* owner, std::string_view name) const {
  // Calls of a dead owner stay listed until the next pass, so expiry is tested here too.
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](auto& c) { return c.owner == owner && !c.life.expired() && c.name == name; });
}

// ---- the frame ----

void Engine::RunPendingStarts() {
  // Components queued while starting others start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    // Cleared before the checks, so a component skipped now can be queued again later.
    c->startQueued_ = false;
    if (c->started_ || !c->life_.Alive() || c->destroyPending_) continue;
    if (!c->enabledCalled_ || !c->object_->activeInHierarchy_) continue;  // starts when activated again
    c->started_ = true;
    c->OnStarted();
  }
  startQueue_.clear();
}

void Engine::RunPhysicsSteps() {
  physicsAccumulator_ += Time::DeltaTime();
  int steps = 0;
  // The small tolerance stops rounding error from putting off a step that is due. With 2.5 steps
  // of time gathered, two run and half a step carries over.
  while (physicsAccumulator_ >= Time::FixedStep - 1e-6) {
    physicsAccumulator_ -= Time::FixedStep;
    // Ten steps run at most; the eleventh turn clears the accumulator and leaves.
    if (++steps > kMaxPhysicsStepsPerFrame) {
      physicsAccumulator_ = 0;  // a very long frame: drop the backlog instead of spiralling
      break;
    }
    Time::SetInPhysicsStep(true);
    // The count is fixed before the loop, so components attached during it wait for the next step.
    // Runnable is tested just before each call, so disabling a later component takes effect at
    // once.
    size_t n = physicsStepComponents_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = physicsStepComponents_[i];
      if (Runnable(c)) c->OnPhysicsStep();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(Time::FixedStep);
    Time::SetInPhysicsStep(false);
    ++physicsSteps_;
  }
}

void Engine::RunRoutinesAndCalls() {
  double dt = Time::DeltaTime(), udt = Time::UnscaledDeltaTime();
  long long frame = Time::FrameCount();
  size_t n = routines_.size();
  // Routines started during this pass lie beyond n and wait for the next one, their first part
  // having already run; the second bound guards against the list shrinking.
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    auto r = routines_[i];  // keep alive while stepping
    if (r->stopped || !r->owner->Alive()) {
      r->stopped = true;
      continue;
    }
    if (r->Step(dt, udt, frame)) r->stopped = true;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->stopped; }),
                  routines_.end());

  // Due calls are taken out first and run afterwards, because an operation may itself add or
  // cancel calls and so change calls_.
  std::vector<PendingCall> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->life.expired()) {
      it = calls_.erase(it);
      continue;
    }
    // With a delay of 0.5 set in frame 10 and frames of 0.25, frame 11 leaves 0.25 and frame 12
    // reaches zero and fires.
    if (frame > it->sinceFrame) it->remaining -= dt;
    if (it->remaining <= 1e-6) {
      due.push_back(*it);
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& c : due)
    if (!c.life.expired() && !c.owner->CallOperation(c.name))
      Log::Warning("no operation \"" + c.name + "\" on " + std::string(c.owner->TypeName()));

  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (!it->object) {
      it = delayedDestroys_.erase(it);
      continue;
    }
    it->remaining -= dt;
    if (it->remaining <= 1e-6) {
      // This queues the object, and the EndOfFrame of the same frame then ends it.
      Destroy(it->object.get());
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
}

void Engine::EndOfFrame() {
  // Destroyed callbacks may queue further destroys, hence the repeated passes; the limit of 16
  // keeps an endless chain from hanging the frame, and the rest waits for the next one.
  for (int pass = 0; pass < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++pass) {
    // Moved out so that new requests go into a fresh queue rather than the one being walked.
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* g : objs)
      if (g->life_.Alive()) DestroyNow(g);
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps)
      if (c->life_.Alive()) DestroyComponentNow(c);
  }
  ReleaseDestroyed();
  if (pendingLoad_) {
    const SceneEntry* e = pendingLoad_;
    // Cleared before loading, so a LoadScene requested by the new scene's builder is kept for the
    // next frame.
    pendingLoad_ = nullptr;
    DoSceneLoad(*e);
  }
}

// The order is a contract: routines and delayed calls run between the frame and late-frame hooks,
// and destroys and scene loads finish before Render, which therefore shows the new scene.
void Engine::Frame(float unscaledDt) {
  Time::BeginFrame(unscaledDt);
  RunPendingStarts();
  RunPhysicsSteps();
  size_t n = frameComponents_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = frameComponents_[i];
    if (Runnable(c)) c->OnFrame();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Frame();
  RunRoutinesAndCalls();
  n = lateFrameComponents_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateFrameComponents_[i];
    if (Runnable(c)) c->OnLateFrame();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame();
  EndOfFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
}

void Engine::RunFrames(int frames, float dt) {
  for (int i = 0; i < frames && !quit_; ++i) Frame(dt);
}

void Engine::RunLoop(std::function<bool(float& unscaledDt)> next) {
  // The callback owns next but only points to the engine, which must outlive the loop.
  FrameDriver::Run([this, next = std::move(next)] {
    float dt = 0;
    // Quit is tested first, so next is not asked for another frame after a quit request.
    if (quit_ || !next(dt)) return false;
    Frame(dt);
    return !quit_;
  });
}

void Engine::RunSeconds(float seconds, float dt) {
  // The tolerance keeps rounding from adding a frame: one second at 0.25 takes four frames, not
  // five.
  double until = Time::UnscaledSinceStart() + seconds - 1e-6;
  while (Time::UnscaledSinceStart() < until && !quit_) Frame(dt);
}

}  // namespace ff
