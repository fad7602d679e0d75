#include "engine/core/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace ff {
namespace {

// Frames watched before the swap is trusted to pace, and the length of each later check.
constexpr int kFirstWatch = 30;
constexpr int kLaterWatch = 120;
// A swap that waits for the refresh makes frames at least this share of its period apart on average.
constexpr double kTrustShare = 0.9;
constexpr double kDistrustShare = 0.8;
// The last stretch of a wait is spent yielding instead of sleeping.
constexpr double kYieldSeconds = 0.0004;

}  // namespace

double FramePacer::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void FramePacer::SleepUntil(double until) {
  using namespace std::chrono;
  double ahead = until - Now();
  if (ahead <= 0) return;
  if (ahead > kYieldSeconds) std::this_thread::sleep_for(duration<double>(ahead - kYieldSeconds));
  while (Now() < until) std::this_thread::yield();
}

FramePacer::FramePacer() : FramePacer(Clock{}) {}

FramePacer::FramePacer(Clock clock) : clock_(std::move(clock)) {
  if (!clock_.now) clock_.now = &FramePacer::Now;
  if (!clock_.sleepUntil) clock_.sleepUntil = &FramePacer::SleepUntil;
}

void FramePacer::SetFrameRate(int fps) {
  fps = std::max(0, fps);
  if (fps == fps_) return;
  fps_ = fps;
  vsyncTrusted_ = -1, watched_ = 0;
}

void FramePacer::SetVsyncRefresh(double hz) {
  hz = std::isfinite(hz) && hz > 0 ? hz : 0;
  if (hz == vsyncHz_) return;
  vsyncHz_ = hz;
  vsyncTrusted_ = -1, watched_ = 0;
}

int FramePacer::EffectiveRate() const {
  if (focused_ || unfocusedFps_ <= 0) return fps_;
  return fps_ == 0 ? unfocusedFps_ : std::min(fps_, unfocusedFps_);
}

bool FramePacer::VsyncMatchesRate() const {
  int rate = EffectiveRate();
  return vsyncHz_ > 0 && rate > 0 && std::abs(rate - vsyncHz_) <= 0.03 * vsyncHz_;
}

void FramePacer::WatchVsync(double now) {
  if (watched_ == 0) {
    watchedSince_ = now;
    ++watched_;
    return;
  }
  int length = vsyncTrusted_ == 1 ? kLaterWatch : kFirstWatch;
  if (watched_++ < length) return;
  double mean = (now - watchedSince_) / length, period = 1.0 / vsyncHz_;
  if (vsyncTrusted_ == -1)
    vsyncTrusted_ = mean >= kTrustShare * period ? 1 : 0;
  else if (mean < kDistrustShare * period)
    vsyncTrusted_ = 0;
  watched_ = 1;
  watchedSince_ = now;
}

void FramePacer::AfterFrame() {
  double now = clock_.now();
  int rate = EffectiveRate();
  if (rate <= 0) {
    deadline_ = 0;
    return;
  }
  if (VsyncMatchesRate() && vsyncTrusted_ != 0) {
    WatchVsync(now);
    if (vsyncTrusted_ != 0) {
      deadline_ = 0;
      return;
    }
  }
  double period = 1.0 / rate;
  // Deadlines stay on one grid, so a frame that ran a little late is made up by the next one; a frame later
  // than a whole period starts a new grid instead of a burst of catching up.
  double next = deadline_ + period;
  if (deadline_ == 0 || next < now - period) {
    deadline_ = now;
    return;
  }
  deadline_ = next;
  if (next > now) clock_.sleepUntil(next);
}

}  // namespace ff
