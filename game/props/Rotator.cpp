/*
 * Adds a small turn to the current rotation each frame, keeping no angle of its own.
 */
#include "game/props/Rotator.h"

#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace ff {

void Rotator::OnFrame() {
  transform().RotateBy(Quat::Euler(Vec3(0, 0, -1) * (Time::DeltaTime() * kDegreesPerSecond)));
}

}  // namespace ff
