/*
 * Passes callbacks from the posting threads to the draining thread through one vector guarded by a
 * mutex. Drain swaps the whole batch out under the lock and runs it unlocked, so a callback may
 * itself call Post, Pending or Clear without deadlock.
 */
#include "platform/ads/AdCallbackQueue.h"

#include "engine/core/Log.h"

namespace ff {

void AdCallbackQueue::Post(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(callback));
}

void AdCallbackQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    drainThread_ = std::this_thread::get_id();
    // From here the batch belongs to this call, so a Clear made while it runs cannot recall its
    // callbacks.
    batch.swap(queue_);
  }
  for (auto& callback : batch) {
    // A network callback never takes the game down.
    try {
      callback();
    } catch (const std::exception& e) {
      Log::Error(std::string("ad callback failed: ") + e.what());
    }
  }
}

size_t AdCallbackQueue::Pending() {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void AdCallbackQueue::Clear() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

std::thread::id AdCallbackQueue::DrainThread() {
  std::lock_guard lock(mutex_);
  return drainThread_;
}

}  // namespace ff
