/*
 * Bends a planned steering command away from chasing cars and leaves the rest of the command as it
 * was. Chasers collects position and velocity from the AIDriving cars whose bodies are not
 * kinematic. Adjust then projects them and the driven car forward by the same time, works on the
 * ground plane, and sums one weighted push per chaser still in the lane.
 */
#include "app/autopilot/ChaseAvoidance.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "game/level/AIDriving.h"

namespace ff {

std::vector<ChaserState> ChaseAvoidance::Chasers(const Engine& engine) {
  std::vector<ChaserState> out;
  for (AIDriving* car : engine.FindAll<AIDriving>()) {
    if (!car->rb || car->rb->IsKinematic()) continue;
    out.push_back({car->transform().Position(), car->rb->Velocity()});
  }
  return out;
}

DriveCommand ChaseAvoidance::Adjust(const CarState& car, const DriveCommand& planned,
                                    const std::vector<ChaserState>& chasers, float remaining) const {
  lastPull_ = 0;
  DriveCommand cmd = planned;
  if (remaining < calmNearGoal || chasers.empty()) return cmd;
  Vec3 fwd{car.forward.x, 0, car.forward.z};
  fwd = fwd.Normalized();
  if (fwd.SqrLength() < 0.5f) return cmd;
  const Vec3 right(fwd.z, 0, -fwd.x);
  const float speed = std::max(car.forwardKmh / 3.6f, 0.0f);

  float pull = 0;
  for (const ChaserState& c : chasers) {
    // Where the chaser will be relative to where this car will be.
    Vec3 rel = c.position + c.velocity * predict - (car.position + fwd * (speed * predict));
    rel.y = 0;
    float ahead = Vec3::Dot(rel, fwd);
    float side = Vec3::Dot(rel, right);
    if (ahead < 1.0f || ahead > lookAhead || std::fabs(side) > corridor) continue;
    // Near and central chasers count most. With the default fields, one 20 m ahead and 3 m to the
    // right weighs 0.5 * 0.5 = 0.25, which gives a pull of -0.25 * 0.75 = -0.1875.
    float weight = (1.0f - ahead / lookAhead) * (1.0f - std::fabs(side) / corridor);
    // Away from the chaser's side; dead ahead, keep turning the way the plan already turns.
    float away = side > 0.3f ? -1.0f : side < -0.3f ? 1.0f : (planned.steer >= 0 ? 1.0f : -1.0f);
    pull += away * weight;
  }
  pull = Mathf::Clamp(pull, -1.0f, 1.0f) * maxPull;
  lastPull_ = pull;
  cmd.steer = Mathf::Clamp(planned.steer + pull, -1.0f, 1.0f);
  return cmd;
}

}  // namespace ff
