/*
 * Sorts a car's wheel colliders into four corners by the signs of their position in the car's own
 * space, so the car's heading does not matter.
 */
#include "platform/traffic/CarWheels.h"

#include "engine/scene/GameObject.h"

namespace ff {

bool CarWheels::Find(GameObject& car) {
  if (Complete()) return true;
  for (WheelCollider* w : car.FindAllInChildren<WheelCollider>(true)) {
    // A wheel that already has a place must not fill a second one.
    if (w == frontLeft.get() || w == frontRight.get() || w == rearLeft.get() || w == rearRight.get())
      continue;
    Vec3 local = car.transform().PointToLocal(w->transform().Position());
    Ref<WheelCollider>& slot =
        local.z >= 0 ? (local.x < 0 ? frontLeft : frontRight) : (local.x < 0 ? rearLeft : rearRight);
    // The first wheel found in a quarter keeps the place.
    if (!slot) slot = w;
  }
  return Complete();
}

}  // namespace ff
