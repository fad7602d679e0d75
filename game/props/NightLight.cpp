/*
 * Switches its object off at creation when the stored IsDayTime is 1; other values count as night.
 */
#include "game/props/NightLight.h"

#include "engine/scene/GameObject.h"
#include "game/core/GlobalData.h"

namespace ff {

bool NightLight::IsNight() {
  return GlobalData::IsDayTime.Get() != 1;
}

void NightLight::OnCreated() {
  if (!IsNight()) gameObject().SetActive(false);
}

}  // namespace ff
