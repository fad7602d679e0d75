/*
 * Turns a warning object on while the taxi closes on a stopping place faster than it could
 * comfortably brake for. Each frame OnFrame tests the active zone and the waiting passengers from
 * RouteGuide with TooFast, which compares the remaining distance with StoppingDistance. The result
 * feeds the shownFor_ countdown, and that alone decides whether the cue is visible.
 */
#include "game/level_ui/SlowDownCue.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "game/level/DropLocation.h"
#include "game/level/GameManager.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "game/level_ui/RouteGuide.h"

namespace ff {

void SlowDownCue::OnStarted() {
  if (cue) cue->SetActive(false);
}

float SlowDownCue::StoppingDistance(float v) const {
  v = std::max(v, 0.0f);
  // Reaction distance plus v²/2a: with the defaults, 10 m/s gives 6 + 6.25 = 12.25 m. The floor of
  // 0.1 keeps the division away from zero.
  return v * reactionSeconds + v * v / (2 * std::max(brakeDecel, 0.1f));
}

bool SlowDownCue::TooFast(const Vec3& goal, const Vec3& at, const Vec3& velocity) const {
  Vec3 to(goal.x - at.x, 0, goal.z - at.z);
  const float length = to.Length();
  if (length < 1e-3f) return false;
  // Only the speed toward the goal counts: a taxi passing by on another road is not coming at it.
  const float closing = Vec3::Dot(Vec3(velocity.x, 0, velocity.z), to / length);
  // The factor 3.6 turns m/s into km/h; driving away gives a negative closing speed, which a
  // positive minKmh rejects.
  if (closing * 3.6f < minKmh) return false;
  return StoppingDistance(closing) >= length;
}

void SlowDownCue::OnFrame() {
  PlayerController* taxi = guide ? guide->Taxi() : nullptr;
  GameManager* gm = GameManager::instace;
  Rigidbody* body = taxi ? taxi->gameObject().Get<Rigidbody>() : nullptr;
  bool now = false;
  if (taxi && body && gm && (gm->Phase() == RunPhase::Driving || gm->Phase() == RunPhase::Delivering)) {
    const Vec3 at = taxi->transform().Position();
    const Vec3 velocity = body->Velocity();
    if (DropLocation* zone = guide->ActiveZone()) now = TooFast(zone->transform().Position(), at, velocity);
    for (PassengerController* p : guide->WaitingPassengers())
      now = now || TooFast(p->transform().Position(), at, velocity);
  }
  // Refilled on each frame that is too fast, so the hold runs from the last such frame. The 0.01
  // minimum makes the cue appear even with a holdSeconds of 0.
  if (now)
    shownFor_ = std::max(holdSeconds, 0.01f);
  else
    shownFor_ = std::max(0.0f, shownFor_ - Time::DeltaTime());
  if (cue && cue->IsActiveSelf() != Showing()) cue->SetActive(Showing());
}

}  // namespace ff
