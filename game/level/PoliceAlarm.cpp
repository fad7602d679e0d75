/*
 * Compares the ground distance between this object and the current player each frame; while the
 * level, manager or player is absent, nothing is measured and the alarm stays armed.
 */
#include "game/level/PoliceAlarm.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"

namespace ff {

void PoliceAlarm::OnFrame() {
  if (raised_ || !level || !GameManager::instace || !GameManager::instace->currentPlayer) return;
  Vec3 d = GameManager::instace->currentPlayer->Position() - transform().Position();
  if (std::sqrt(d.x * d.x + d.z * d.z) <= radius) return;
  raised_ = true;
  level->ActivateAI();
  Log::Info("Police alerted");
}

}  // namespace ff
