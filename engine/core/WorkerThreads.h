#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ff {

// A few threads kept for the owner's lifetime that run the parts of a job side by side with the caller:
//
//   WorkerThreads workers(3);
//   workers.Run([&](int part) { Work(items, part, workers.Parts()); });  // parts 0..3, 0 on this thread
class WorkerThreads {
 public:
  explicit WorkerThreads(int extraThreads);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // How many parts each job is split into: the extra threads plus the caller.
  int Parts() const { return int(threads_.size()) + 1; }
  // Calls part(i) for every i in [0, Parts()), part 0 on the calling thread, and returns when all have
  // returned. The parts must not throw.
  void Run(const std::function<void(int)>& part);

 private:
  void Loop(int index);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int)>* job_ = nullptr;
  unsigned long long generation_ = 0;
  int running_ = 0;
  bool stop_ = false;
};

}  // namespace ff
