/*
 * Chooses the failure line from the taxi's hit count when first enabled, and keeps that choice in
 * cause_.
 */
#include "game/level_ui/FailureReason.h"

#include "engine/ui/Label.h"
#include "game/level/GameManager.h"
#include "game/level/PlayerController.h"
#include "game/level_ui/HudCounters.h"

namespace ff {

FailureReason::Cause FailureReason::CurrentCause() {
  GameManager* gm = GameManager::instace;
  PlayerController* taxi =
      gm && gm->currentPlayer ? gm->currentPlayer->gameObject().Get<PlayerController>() : nullptr;
  // Without a manager, a player or its controller there is no hit count to read, and the cause
  // falls back to TimeUp.
  if (taxi && taxi->hitCounter >= HudCounters::kWreckingHit) return Cause::Wrecked;
  return Cause::TimeUp;
}

void FailureReason::OnEnabled() {
  if (cause_ != Cause::None) return;  // the first opening is the failure; later ones change nothing
  cause_ = CurrentCause();
  if (reasonTxt) reasonTxt->SetText(cause_ == Cause::Wrecked ? wreckedText : timeUpText);
}

}  // namespace ff
