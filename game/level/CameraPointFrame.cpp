/*
 * At start, takes the scene rig's offset and look height, or keeps the preset ones when there is
 * no rig, then poses this object and its children from them.
 */
#include "game/level/CameraPointFrame.h"

#include "engine/core/Quat.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "platform/vehicle/CameraRig.h"

namespace ff {

void CameraPointFrame::OnStarted() {
  if (CameraRig* rig = gameObject().engine().FindFirst<CameraRig>()) {
    rigOffset = rig->offset;
    rigLookHeight = rig->lookHeight;
  }
  Arrange();
}

void CameraPointFrame::Arrange() {
  Transform& t = transform();
  t.SetLocalPosition(rigOffset);
  Vec3 look = Vec3(0, rigLookHeight, 0) - rigOffset;
  t.SetLocalRotation(look.SqrLength() > 1e-8f ? Quat::LookRotation(look) : Quat::Identity());
  // Undoes this object's own pose, so a car position equal to rigOffset lands at local zero.
  Quat inv = t.LocalRotation().Inverse();
  for (int i = 0; i < t.ChildCount() && i < static_cast<int>(carPositions.size()); ++i)
    t.Child(i)->SetLocalPosition(inv * (carPositions[i] - rigOffset));
}

}  // namespace ff
