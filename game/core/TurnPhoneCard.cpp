/*
 * Once at creation and again every frame, matches the card's own active switch to the window's
 * orientation; without a UI system the card is switched off.
 */
#include "game/core/TurnPhoneCard.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"

namespace ff {

void TurnPhoneCard::OnCreated() {
  Follow();
}

void TurnPhoneCard::OnFrame() {
  Follow();
}

void TurnPhoneCard::Follow() {
  if (!card) return;
  UISystem* ui = UISystem::Find(gameObject().engine());
  const bool show = ui && ui->IsPortrait();
  if (card->IsActiveSelf() != show) card->SetActive(show);
}

bool TurnPhoneCard::Showing() const {
  return card && card->IsActive();
}

}  // namespace ff
