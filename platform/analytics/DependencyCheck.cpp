/*
 * Passes one outcome from the thread that calls Complete to waiters and continuations, through
 * state shared by all copies. The completed flag, read and set under the mutex, decides whether
 * ContinueWith queues its function or runs it at once, so none is lost or run twice.
 */
#include "platform/analytics/DependencyCheck.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace ff {

DependencyCheck::DependencyCheck() : state_(std::make_shared<State>()) {}

void DependencyCheck::ContinueWith(Continuation then) {
  if (!then) return;
  DependencyStatus status;
  {
    std::lock_guard lock(state_->mu);
    if (!state_->completed) {
      state_->continuations.push_back(std::move(then));
      return;
    }
    status = state_->status;
  }
  // Runs after the lock is released, so the continuation may use this same check without
  // deadlocking.
  RunGuarded(then, status);
}

bool DependencyCheck::IsCompleted() const {
  std::lock_guard lock(state_->mu);
  return state_->completed;
}

DependencyStatus DependencyCheck::Wait() const {
  std::unique_lock lock(state_->mu);
  state_->done.wait(lock, [&] { return state_->completed; });
  return state_->status;
}

void DependencyCheck::Complete(DependencyStatus status) {
  std::vector<Continuation> run;
  {
    std::lock_guard lock(state_->mu);
    // The first outcome stands; a second call changes nothing.
    if (state_->completed) return;
    state_->completed = true;
    state_->status = status;
    run.swap(state_->continuations);
  }
  // Waiters are woken before the continuations run, so Wait can return while those are still at
  // work.
  state_->done.notify_all();
  for (const Continuation& then : run) RunGuarded(then, status);
}

// An exception must not leave a worker thread (that would end the program).
void DependencyCheck::RunGuarded(const Continuation& then, DependencyStatus status) {
  try {
    then(status);
  } catch (const std::exception& e) {
    Log::Error(std::string("analytics: continuation of the dependency check failed: ") + e.what());
  } catch (...) {
    Log::Error("analytics: continuation of the dependency check failed");
  }
}

}  // namespace ff
