#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace ff::bench {

// Times single operations (or small batches) inside a benchmark loop and reports their median and 95th
// percentile as counters, in microseconds per operation.
class BenchSamples {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BenchSamples(int opsPerSample = 1) : opsPerSample_(opsPerSample) {}
  void Start() { start_ = Clock::now(); }
  void Stop() {
    samples_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start_).count() /
                       opsPerSample_);
  }
  // The last sample, in microseconds per operation (0 before the first).
  double Last() const { return samples_.empty() ? 0 : samples_.back(); }
  void Report(benchmark::State& state) {
    if (samples_.empty()) return;
    std::sort(samples_.begin(), samples_.end());
    state.counters["median_us"] = samples_[samples_.size() / 2];
    state.counters["p95_us"] = samples_[std::min(samples_.size() - 1, samples_.size() * 95 / 100)];
  }

 private:
  int opsPerSample_;
  Clock::time_point start_;
  std::vector<double> samples_;
};

}  // namespace ff::bench
