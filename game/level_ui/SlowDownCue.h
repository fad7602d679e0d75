#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ff {

class RouteGuide;

// Tells the driver to slow down while the taxi comes at a place where it has to stop (a waiting passenger,
// the zone of the delivery) too fast to stop there comfortably: the cue shows as soon as the distance left
// is no more than the taxi needs at its closing speed, with the driver's reaction time and a braking of
// `brakeDecel`, so braking at the cue still stops the taxi at the goal. It stays up at least `holdSeconds`.
class SlowDownCue : public Component {
  FF_COMPONENT(SlowDownCue)
 public:
  Ref<RouteGuide> guide;
  Ref<GameObject> cue;
  float brakeDecel = 8.0f;       // m/s^2 the cue plans the stop with, well below what the brakes give
  float reactionSeconds = 0.6f;  // between the cue and the driver's braking
  float minKmh = 30;             // slower than this, no cue: any driver stops in time
  float holdSeconds = 0.8f;

  bool Showing() const { return shownFor_ > 0; }
  // Metres a taxi closing at `metresPerSecond` covers before it stands, reaction included.
  float StoppingDistance(float metresPerSecond) const;

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  bool TooFast(const Vec3& goal, const Vec3& at, const Vec3& velocity) const;
  float shownFor_ = 0;
};

}  // namespace ff
