/*
 * Splits a job between the caller and waiting threads. Run publishes the job and raises
 * generation_ under the mutex, each Loop runs its part once, and the last to finish wakes Run.
 * Calls to Run must not overlap, as they share job_ and running_.
 */
#include "engine/core/WorkerThreads.h"

namespace ff {

WorkerThreads::WorkerThreads(int extraThreads) {
  for (int i = 0; i < extraThreads; ++i) threads_.emplace_back([this, i] { Loop(i + 1); });
}

WorkerThreads::~WorkerThreads() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerThreads::Run(const std::function<void(int)>& part) {
  if (threads_.empty()) {
    part(0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // A pointer is enough, because Run doesn't return before every worker has finished with it.
    job_ = &part;
    running_ = int(threads_.size());
    ++generation_;
  }
  start_.notify_all();
  part(0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
  job_ = nullptr;
}

void WorkerThreads::Loop(int index) {
  unsigned long long seen = 0;
  for (;;) {
    const std::function<void(int)>* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      // Comparing generations makes a worker ignore spurious wake-ups and still catch a job
      // published before it began to wait.
      start_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      job = job_;
    }
    (*job)(index);
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      last = --running_ == 0;
    }
    if (last) done_.notify_one();
  }
}

}  // namespace ff
