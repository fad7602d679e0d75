#pragma once
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ff {

// The one road from the ad networks to game code. Network work finishes on worker threads, which post their
// callbacks here; the main thread drains the queue once per frame and runs them in the order they were
// posted. A callback posted while the queue drains runs in the next drain.
class AdCallbackQueue {
 public:
  static void Post(std::function<void()> callback);
  // Runs what was posted before this call; on the main thread only.
  static void Drain();
  static size_t Pending();
  // Drops everything posted (a reset of the networks).
  static void Clear();
  // The thread that drained last: the game's main thread.
  static std::thread::id DrainThread();

 private:
  static inline std::mutex mutex_;
  static inline std::vector<std::function<void()>> queue_;
  static inline std::thread::id drainThread_;
};

}  // namespace ff
