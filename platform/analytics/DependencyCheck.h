#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/analytics/DependencyStatus.h"

namespace ff {

// The running (or finished) dependency check of the analytics service, shared by whoever holds a copy.
class DependencyCheck {
 public:
  using Continuation = std::function<void(DependencyStatus)>;

  DependencyCheck();

  // Runs `then` with the outcome on the thread that completes the check; once the check has completed, at
  // once on the calling thread.
  void ContinueWith(Continuation then);
  bool IsCompleted() const;
  // Blocks until the check completes.
  DependencyStatus Wait() const;

  // Called by the check's worker: records the outcome and runs the continuations attached so far.
  void Complete(DependencyStatus status);

 private:
  struct State {
    mutable std::mutex mu;
    mutable std::condition_variable done;
    bool completed = false;
    DependencyStatus status = DependencyStatus::UnavailableOther;
    std::vector<Continuation> continuations;
  };
  static void RunGuarded(const Continuation& then, DependencyStatus status);
  std::shared_ptr<State> state_;
};

}  // namespace ff
