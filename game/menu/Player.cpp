/*
 * Handles one vehicle entry of the garage. A click goes to PlayerSelection, which calls back into
 * the entry to set its highlight and fill the shared labels and controls of Menu_UI_Manager. Those
 * controls hold whatever the last entry wrote, so the order in which entries are refreshed decides
 * what the player sees. The entry's own lock is kept even when no menu manager exists.
 */
#include "game/menu/Player.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/PlayerSelection.h"

namespace ff {

namespace {

void SetText(const Ref<Label>& l, const std::string& text) {
  if (l) l->SetText(text);
}

void SetActive(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void Player::OnCreated() {
  Transform* h = transform().ChildByName("Highlighter");
  Transform* l = transform().ChildByName("Lock");
  highlighter = h ? &h->gameObject() : nullptr;
  locker = l ? &l->gameObject() : nullptr;
  if (Button* b = gameObject().Get<Button>()) {
    // The action holds a Ref and tests it on the click, so it does not rely on the entry still
    // being there.
    Ref<Player> self(this);
    b->AddAction([self] {
      if (self && PlayerSelection::ins) PlayerSelection::ins->ShowPlayer(self->playerID);
    });
  }
}

void Player::OnStarted() {
  if (playerID == 0) unlocked = 1;
  SetActive(locker, unlocked == 0);
}

void Player::Unlock() {
  unlocked = 1;
  UpdateLockUI();
  // The shared controls belong to the vehicle on show: an entry unlocked while another one is on show (a
  // daily reward) hands them back to it, so Drive never shows on a vehicle the player does not own.
  if (PlayerSelection::ins)
    if (Player* shown = PlayerSelection::ins->ActiveEntry(); shown && shown != this) shown->UpdateLockUI();
}

void Player::UpdateLockUI() {
  if (playerID == 0) unlocked = 1;
  Menu_UI_Manager* ui = Menu_UI_Manager::ins;
  if (unlocked != 0) {
    SetActive(locker, false);
    if (!ui) return;
    SetActive(ui->buyButtons, false);
    SetActive(ui->playButton, true);
    if (CanUpgrade()) {
      SetActive(ui->upgradeBtn, true);
      ui->ShowUpgrade("+" + std::to_string(kUpgradeStep));
    } else {
      SetActive(ui->upgradeBtn, false);
      ui->ShowUpgrade("");
    }
  } else {
    // This branch leaves the upgrade control as the previous owned vehicle set it, so
    // UpgradePlayer has to check the limit itself.
    SetActive(locker, true);
    if (!ui) return;
    SetActive(ui->buyButtons, true);
    SetActive(ui->playButton, false);
  }
}

void Player::UpdateStats() {
  Menu_UI_Manager* ui = Menu_UI_Manager::ins;
  if (!ui) return;
  SetText(ui->healthTxt, std::to_string(health_pref.Get()));
  SetText(ui->damageTxt, std::to_string(damage_pref.Get()));
  SetText(ui->attackSpeedTxt, std::to_string(attackSpeed_pref.Get()));
  SetText(ui->rangeTxt, std::to_string(range_pref.Get()));
}

bool Player::CanUpgrade() const {
  return health_pref < maxSpecs;
}

void Player::Upgrade() {
  // A stat already at or past the limit (stored before the limit held) keeps its value.
  for (VehicleInt* stat : {&health_pref, &damage_pref, &attackSpeed_pref, &range_pref}) {
    const int value = stat->Get();
    // The sum is formed before the limit is tested, so it is widened to keep a stored value near
    // the int maximum from overflowing. With maxSpecs 100, a stat of 95 gives 105 and is stored as
    // 100.
    const long long raised = static_cast<long long>(value) + kUpgradeStep;
    if (value < maxSpecs) *stat = static_cast<int>(std::min<long long>(raised, maxSpecs));
  }
  UpdateStats();
  if (!CanUpgrade()) {
    if (Menu_UI_Manager* ui = Menu_UI_Manager::ins) {
      ui->ShowUpgrade("");
      SetActive(ui->upgradeBtn, false);
    }
  }
}

// The shared labels are written for a false status too. ShowPlayer therefore calls the entry being
// left first and the new one second, so the new one's text remains.
void Player::OnPlayerClick(bool status) {
  SetActive(highlighter, status);
  if (Menu_UI_Manager* ui = Menu_UI_Manager::ins) {
    SetText(ui->priceTxt, std::to_string(price_Coins));
    SetText(ui->adsTxt, std::to_string(videos_watched.Get()) + "/" + std::to_string(price_Ads));
    SetText(ui->playerNameTxt, name);
  }
  UpdateLockUI();
}

}  // namespace ff
