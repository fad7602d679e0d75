#include "engine/core/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ff {
namespace {

// A pretend clock: frames take `work` seconds (a swap that waits for a refresh adds the wait to the next
// tick), and the pacer's sleeps move the clock without waiting.
struct FakeWindow {
  double now = 0;
  int sleeps = 0;
  FramePacer pacer{FramePacer::Clock{[this] { return now; },
                                     [this](double until) {
                                       ++sleeps;
                                       if (until > now) now = until;
                                     }}};
  // A frame of `work` seconds; with `refresh` > 0 its swap waits for the display's next tick.
  void Frame(double work, double refresh = 0) {
    now += work;
    if (refresh > 0) now = std::ceil(now * refresh - 1e-9) / refresh;
    pacer.AfterFrame();
  }
  // Frames that start within `seconds` from now.
  int FramesIn(double seconds, double work, double refresh = 0) {
    double end = now + seconds;
    int n = 0;
    for (; now < end - 1e-9; ++n) Frame(work, refresh);
    return n;
  }
};

TEST(FramePacer, HoldsTheRateAskedForAndTenFramesUnfocused) {
  struct Case {
    int fps;
    bool focused;
    double work;
    int expected;
  };
  const Case cases[] = {
      {60, true, 0.002, 60}, {30, true, 0.002, 30}, {60, false, 0.002, 10},
      {0, false, 0.002, 10}, {5, false, 0.002, 5},  {60, true, 0.030, 34},  // slower than the rate: no sleep
  };
  for (const Case& c : cases) {
    FakeWindow w;
    w.pacer.SetFrameRate(c.fps);
    w.pacer.SetFocused(c.focused);
    w.Frame(c.work);
    EXPECT_NEAR(w.FramesIn(1.0, c.work), c.expected, 1) << c.fps << " fps, focused " << c.focused;
  }
}

TEST(FramePacer, UnlimitedNeverSleeps) {
  FakeWindow w;
  w.pacer.SetFrameRate(0);
  EXPECT_EQ(w.FramesIn(1.0, 0.004), 250);
  EXPECT_EQ(w.sleeps, 0);
}

TEST(FramePacer, ALateFrameIsMadeUpButAStallStartsANewGrid) {
  FakeWindow w;
  w.pacer.SetFrameRate(60);
  w.FramesIn(0.5, 0.002);
  // A little late: the next frame starts at once and the grid holds, so a second has its 60 frames.
  w.Frame(0.020);
  double gridStart = w.now;
  EXPECT_NEAR(w.FramesIn(1.0, 0.002), 60, 1);
  EXPECT_NEAR(w.now - gridStart, 1.0, 1.0 / 60);
  // A stall of a fifth of a second is not followed by a burst of frames that catch up.
  w.Frame(0.2);
  EXPECT_NEAR(w.FramesIn(0.5, 0.002), 30, 1);
}

TEST(FramePacer, TrustsASwapThatWaitsAndSleepsWhenTheDriverIgnoresIt) {
  {
    FakeWindow w;
    w.pacer.SetFrameRate(60);
    w.pacer.SetVsyncRefresh(60);
    EXPECT_NEAR(w.FramesIn(2.0, 0.002, 60), 120, 1);
    EXPECT_TRUE(w.pacer.VsyncPaces());
    EXPECT_EQ(w.sleeps, 0) << "a sleep on top of a waiting swap misses refreshes";
  }
  {
    FakeWindow w;
    w.pacer.SetFrameRate(60);
    w.pacer.SetVsyncRefresh(60);  // accepted, then not honoured
    w.FramesIn(0.2, 0.002);
    EXPECT_FALSE(w.pacer.VsyncPaces());
    EXPECT_NEAR(w.FramesIn(1.0, 0.002), 60, 1);
  }
  {
    // The driver waited at first and then stopped: the pacer notices and sleeps.
    FakeWindow w;
    w.pacer.SetFrameRate(60);
    w.pacer.SetVsyncRefresh(60);
    w.FramesIn(1.0, 0.002, 60);
    ASSERT_TRUE(w.pacer.VsyncPaces());
    w.FramesIn(3.0, 0.002);
    EXPECT_FALSE(w.pacer.VsyncPaces());
    EXPECT_NEAR(w.FramesIn(1.0, 0.002), 60, 1);
  }
}

TEST(FramePacer, ARateThatIsNotTheRefreshIsSleptFor) {
  // 30 frames a second on a 60 Hz display, and 10 while unfocused: the swap alone would give 60.
  FakeWindow w;
  w.pacer.SetFrameRate(30);
  w.pacer.SetVsyncRefresh(60);
  EXPECT_NEAR(w.FramesIn(1.0, 0.002, 60), 30, 1);
  w.pacer.SetFrameRate(60);
  w.pacer.SetFocused(false);
  EXPECT_NEAR(w.FramesIn(1.0, 0.002, 60), 10, 1);
}

TEST(FramePacer, RealSleepEndsOnTimeAndNotBefore) {
  // The real wait never ends before its deadline; how late it ends is for the benchmark to show.
  for (double ahead : {0.0, 0.0003, 0.003}) {
    double until = FramePacer::Now() + ahead;
    FramePacer::SleepUntil(until);
    EXPECT_GE(FramePacer::Now(), until);
  }
}

}  // namespace
}  // namespace ff
