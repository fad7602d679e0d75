#include "engine/scene/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ff {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrows to learn the exception's type; the error is logged and does not reach whoever
    // resumed the routine.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an error: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an unknown error");
  }
}

coro::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = Wait::Seconds;
  remaining = w.seconds;
  sinceFrame = Time::FrameCount();
  return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitSecondsUnscaled w) {
  wait = Wait::SecondsUnscaled;
  remaining = w.seconds;
  sinceFrame = Time::FrameCount();
  return {};
}

coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  sinceFrame = Time::FrameCount();
  return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait::Until;
  until = std::move(w.condition);
  sinceFrame = Time::FrameCount();
  return {};
}

coro::suspend_always Routine::promise_type::await_transform(Routine&& r) {
  // The awaited routine starts at once and runs to its first wait.
  child = r.Release();
  wait = Wait::Child;
  sinceFrame = Time::FrameCount();
  if (child) child.resume();
  return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

static void DestroyChain(Routine::Handle h) {
  while (h) {
    // The child handle lives in the promise, which destroy() frees, so it is read first.
    Routine::Handle child = h.promise().child;
    h.promise().child = {};
    h.destroy();
    h = child;
  }
}

RoutineState::~RoutineState() {
  DestroyChain(handle);
}

// Advances a handle whose wait may have ended; returns true when the routine has finished.
static bool StepHandle(Routine::Handle h, double scaledDt, double unscaledDt, long long frame) {
  if (!h || h.done()) return true;
  auto& p = h.promise();
  bool ready = false;
  switch (p.wait) {
    case Routine::Wait::None:
      ready = true;
      break;
    case Routine::Wait::Seconds:
      // The frame that began the wait takes nothing off. A 0.05 s wait begun in frame 10 with
      // steps of 0.02 leaves 0.03, 0.01, then -0.01, and ends in frame 13.
      if (frame > p.sinceFrame) p.remaining -= scaledDt;
      ready = p.remaining <= 1e-6;
      break;
    case Routine::Wait::SecondsUnscaled:
      if (frame > p.sinceFrame) p.remaining -= unscaledDt;
      ready = p.remaining <= 1e-6;
      break;
    case Routine::Wait::Frame:
      ready = frame > p.sinceFrame;
      break;
    case Routine::Wait::Until:
      // The condition is first tested in a later frame than the wait began; an empty one counts as
      // met.
      ready = frame > p.sinceFrame && (!p.until || p.until());
      break;
    case Routine::Wait::Child:
      // The innermost routine advances first; when it ends, its parent resumes within this same
      // step.
      if (StepHandle(p.child, scaledDt, unscaledDt, frame)) {
        p.child.destroy();
        p.child = {};
        ready = true;
      }
      break;
  }
  if (ready) {
    // Cleared before resuming, because the next co_await reached inside resume() stores its new
    // wait in these fields.
    p.wait = Routine::Wait::None;
    p.until = nullptr;
    h.resume();
  }
  return h.done();
}

bool RoutineState::Step(double scaledDt, double unscaledDt, long long frame) {
  if (stopped) return true;
  return StepHandle(handle, scaledDt, unscaledDt, frame);
}

bool RoutineState::Done() const {
  return stopped || !handle || handle.done();
}

bool RoutineHandle::Running() const {
  auto s = state_.lock();
  return s && !s->Done();
}

}  // namespace ff
