#pragma once
#include <functional>

namespace ff {

// Decides when the next frame of a window may start, and waits for it. A frame rate of 0 draws as fast as the
// machine goes. When the display's swap waits for its refresh (vsync) and that refresh matches the frame
// rate, the swap paces the frames and the pacer does not sleep; it checks over the first frames that the swap
// really waits, since some drivers accept a swap interval and ignore it, and sleeps to the frame's deadline
// when it does not. An unfocused window draws at most `unfocusedFps` frames a second; a minimised or hidden
// one draws none (the loop only waits for the window's events, `FramesStopped`).
class FramePacer {
 public:
  // Seconds of a steady clock, and a wait until such a time (the real ones when not given).
  struct Clock {
    std::function<double()> now;
    std::function<void(double until)> sleepUntil;
  };
  FramePacer();
  explicit FramePacer(Clock clock);

  // Whether a loop is paced by this pacer at all (a window's loop); automation, headless runs and benchmarks
  // run their frames unpaced, and a frame-rate choice made there only changes the rate kept for later.
  void SetInUse(bool inUse) { inUse_ = inUse; }
  bool InUse() const { return inUse_; }
  void SetFrameRate(int fps);  // 0: unlimited; negative counts as 0
  int FrameRate() const { return fps_; }
  void SetUnfocusedFrameRate(int fps) { unfocusedFps_ = fps; }
  // The display's refresh in frames a second while the swap is asked to wait for it; 0 when it is not.
  void SetVsyncRefresh(double hz);
  void SetFocused(bool focused) { focused_ = focused; }
  void SetHidden(bool hidden) { hidden_ = hidden; }
  bool Focused() const { return focused_; }
  bool FramesStopped() const { return hidden_; }

  // The frame rate aimed at now (0: unlimited), after focus.
  int EffectiveRate() const;
  // True while the swap has shown that it waits for the display's refresh at the frame rate asked for.
  bool VsyncPaces() const { return vsyncTrusted_ == 1; }

  // Called after each frame has been shown: waits until the next one is due.
  void AfterFrame();

  // Waits until `until` on the steady clock: the system's sleep to just before it, then short yields, since a
  // sleep alone may wake a scheduler tick late.
  static void SleepUntil(double until);
  static double Now();

 private:
  Clock clock_;
  bool inUse_ = false;
  int fps_ = 60;
  int unfocusedFps_ = 10;
  double vsyncHz_ = 0;
  bool focused_ = true;
  bool hidden_ = false;
  double deadline_ = 0;  // when the frame just shown was due to start; 0 before the first frame
  // Whether the swap is trusted to pace: -1 not known yet (frames are being watched), 0 no, 1 yes.
  int vsyncTrusted_ = -1;
  int watched_ = 0;
  double watchedSince_ = 0;
  void WatchVsync(double now);
  bool VsyncMatchesRate() const;
};

}  // namespace ff
