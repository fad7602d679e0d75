/*
 * Eases the camera's yaw and height toward the target's, then places it behind the target along
 * the eased yaw.
 */
#include "game/level/CameraFollow.h"

#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Time.h"

namespace ff {

void CameraFollow::OnLateFrame() {
  if (!target) return;
  const float dt = Time::DeltaTime();
  const float wantedYaw = target->Euler().y;
  const float wantedHeight = target->Position().y + height;

  // LerpAngle takes the shorter arc; both fractions are limited to 1.
  float yaw = Mathf::LerpAngle(transform().Euler().y, wantedYaw, rotationDamping * dt);
  // In a frame of 0.02 seconds, damping 2 closes 4% of the height gap.
  float y = Mathf::Lerp(transform().Position().y, wantedHeight, heightDamping * dt);

  Vec3 position = target->Position() - Quat::Euler(0, yaw, 0) * Vec3::Forward() * distance;
  position.y = y;
  transform().SetPosition(position);
  // Aiming comes last because the direction depends on the new position.
  transform().LookAt(*target);
}

}  // namespace ff
