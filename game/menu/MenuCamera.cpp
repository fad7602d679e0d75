/*
 * Blends the camera's rotation towards the view chosen by ChangePos, a little each frame.
 */
#include "game/menu/MenuCamera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace ff {

void MenuCamera::ChangePos(int i) {
  index = i;
}

void MenuCamera::OnFrame() {
  if (index < 0 || index >= static_cast<int>(camPos.size()) || !camPos[index]) {
    if (warnedIndex_ != index) {
      warnedIndex_ = index;
      Log::Warning("MenuCamera has no view " + std::to_string(index));
    }
    return;
  }
  // A frame of 0.02 s turns 0.2 of the remaining way; from 0.1 s on, the cap lands exactly on the
  // view without overshooting.
  const float t = std::min(1.0f, Time::DeltaTime() * kTurnRate);
  transform().SetRotation(Quat::Lerp(transform().Rotation(), camPos[index]->Rotation(), t));
}

}  // namespace ff
