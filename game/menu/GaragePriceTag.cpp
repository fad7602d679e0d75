/*
 * Polls the garage's active entry each late frame, so the price label follows a change of vehicle
 * without being told.
 */
#include "game/menu/GaragePriceTag.h"

#include "engine/ui/Label.h"
#include "game/menu/Player.h"
#include "game/menu/PlayerSelection.h"

namespace ff {

void GaragePriceTag::ShowTitle(const std::string& title) {
  if (albumTitle) albumTitle->SetText(title);
}

void GaragePriceTag::OnLateFrame() {
  Player* e = garage ? garage->ActiveEntry() : nullptr;
  if (!e || !upgradePriceTxt) return;
  const std::string price = std::to_string(e->price_upgrade);
  // Written only when the text differs, not every frame.
  if (upgradePriceTxt->Text() != price) upgradePriceTxt->SetText(price);
}

}  // namespace ff
