#pragma once
#include <functional>
#include <memory>
#include "engine/scene/CoroutineSupport.h"

namespace ff {

class Component;

// What a suspended routine waits for.
struct WaitSeconds {
  float seconds;  // scaled game time
};
struct WaitSecondsUnscaled {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

struct RoutineState;

// A resumable routine written as a C++20 coroutine:
//   Routine Walk() { co_await WaitSeconds{0.3f}; while (...) { ...; co_await NextFrame{}; } }
// A routine does nothing until a component starts it with StartRoutine; it is then stepped once per frame,
// in the routine phase, until it returns or is stopped. Another routine can be awaited: `co_await Other();`.
class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  enum class Wait { None, Seconds, SecondsUnscaled, Frame, Until, Child };

  struct promise_type {
    Wait wait = Wait::None;
    double remaining = 0;
    long long sinceFrame = 0;
    std::function<bool()> until;
    Handle child;  // a nested routine being awaited, owned by the awaiting frame

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    coro::suspend_always await_transform(WaitSeconds w);
    coro::suspend_always await_transform(WaitSecondsUnscaled w);
    coro::suspend_always await_transform(NextFrame);
    coro::suspend_always await_transform(WaitUntil w);
    coro::suspend_always await_transform(Routine&& r);
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool Valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// Drives one started routine. Owned by the engine's routine list; the component keeps a weak handle.
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  bool stopped = false;
  ~RoutineState();
  // Resumes the routine if what it waits for has come; returns true when it has finished.
  bool Step(double scaledDt, double unscaledDt, long long frame);
  bool Done() const;
};

// What StartRoutine returns; StopRoutine takes it. Empty once the routine ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool Running() const;
  explicit operator bool() const { return Running(); }
  std::shared_ptr<RoutineState> Lock() const { return state_.lock(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

}  // namespace ff
