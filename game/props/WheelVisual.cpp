/*
 * Copies the collider's world pose onto the model late in the frame; without a wheel nothing
 * moves.
 */
#include "game/props/WheelVisual.h"

#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

namespace ff {

void WheelVisual::OnLateFrame() {
  if (!wheel) return;
  Vec3 p;
  Quat q;
  wheel->GetWorldPose(p, q);
  transform().SetPositionAndRotation(p, q);
}

}  // namespace ff
