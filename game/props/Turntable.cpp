/*
 * Multiplies each frame's turn onto the left of the local rotation, so the axis is the parent's
 * up.
 */
#include "game/props/Turntable.h"

#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace ff {

void Turntable::OnFrame() {
  Transform& t = transform();
  t.SetLocalRotation(Quat::AngleAxis(degreesPerSecond * Time::DeltaTime(), Vec3::Up()) * t.LocalRotation());
}

}  // namespace ff
