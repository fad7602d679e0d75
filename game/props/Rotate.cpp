/*
 * Keeps its own angles and rebuilds the whole rotation from them each frame, so turns made
 * elsewhere are overwritten.
 */
#include "game/props/Rotate.h"

#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace ff {

void Rotate::OnStarted() {
  angle = transform().Euler();
}

void Rotate::OnFrame() {
  angle.y += kDegreesPerSecond * Time::DeltaTime();
  transform().SetRotation(Quat::Euler(angle));
}

}  // namespace ff
