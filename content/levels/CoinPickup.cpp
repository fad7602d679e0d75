/*
 * Turns a waiting coin a little each frame and, on the player's first touch, reports the pickup to
 * the UI and deactivates the coin.
 */
#include "content/levels/CoinPickup.h"

#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "game/level_ui/UIManager.h"

namespace ff {

void CoinPickup::OnFrame() {
  transform().RotateBy(Quat::Euler(0, spinDegreesPerSecond * Time::DeltaTime(), 0));
}

void CoinPickup::OnTriggerEntered(Collider& other) {
  // The tag is checked on the root because the touching collider may belong to a child object;
  // collected_ makes any later touch do nothing.
  if (collected_ || !other.transform().Root().gameObject().HasTag(GameTags::kPlayer)) return;
  collected_ = true;
  if (UIManager::instance) UIManager::instance->CoinCollect();
  gameObject().SetActive(false);
}

}  // namespace ff
