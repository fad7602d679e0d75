/*
 * Keeps the frame clock's shared counters, advanced by one BeginFrame per frame.
 */
#include "engine/core/Time.h"

namespace ff {

void Time::Reset() {
  delta_ = unscaledDelta_ = 0;
  scale_ = 1;
  sinceStart_ = unscaledSinceStart_ = 0;
  frameCount_ = 0;
  inPhysicsStep_ = false;
  held_ = false;
}

void Time::BeginFrame(float unscaledDt) {
  unscaledDelta_ = unscaledDt;
  // A 0.02 s frame at scale 0.5 adds 0.01 to scaled time.
  delta_ = held_ ? 0 : unscaledDt * scale_;
  unscaledSinceStart_ += unscaledDt;
  sinceStart_ += delta_;
  ++frameCount_;
}

}  // namespace ff
