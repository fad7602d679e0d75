/*
 * Keeps one garage entry's stored state and its display in step. A press goes to PlayerSelection,
 * which calls back OnPlayerClick and UpdateStats to fill the labels that all entries share through
 * Menu_UI_Manager. Those labels belong to whichever entry wrote last, so the caller has to update
 * the shown entry last.
 */
#include "game/menu/Player.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/PlayerSelection.h"

namespace ff {

namespace {

// These two helpers let a scene leave out a label or object without a check at each call.
void SetText(const Ref<Label>& l, const std::string& text) {
  if (l) l->SetText(text);
}

void SetActive(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void Player::OnCreated() {
  // The children are found by name, so renaming them in the scene leaves the entry without its
  // highlight or lock.
  Transform* h = transform().ChildByName("Highlighter");
  Transform* l = transform().ChildByName("Lock");
  highlighter = h ? &h->gameObject() : nullptr;
  locker = l ? &l->gameObject() : nullptr;
  if (Button* b = gameObject().Get<Button>()) {
    Ref<Player> self(this);
    b->AddAction([self] {
      // The press passes playerID, which PlayerSelection uses as a list index.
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
}

void Player::UpdateLockUI() {
  // Repeated from OnStarted so that vehicle 0 counts as owned even if this runs first.
  if (playerID == 0) unlocked = 1;
  Menu_UI_Manager* ui = Menu_UI_Manager::ins;
  if (unlocked != 0) {
    SetActive(locker, false);
    if (!ui) return;
    SetActive(ui->buyButtons, false);
    SetActive(ui->playButton, true);
    // Health stands for all four stats here, because Upgrade raises them by the same step.
    if (health_pref < maxSpecs) {
      SetActive(ui->upgradeBtn, true);
      ui->ShowUpgrade("+" + std::to_string(kUpgradeStep));
    } else {
      SetActive(ui->upgradeBtn, false);
      ui->ShowUpgrade("");
    }
  } else {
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

void Player::Upgrade() {
  health_pref += kUpgradeStep;
  damage_pref += kUpgradeStep;
  attackSpeed_pref += kUpgradeStep;
  range_pref += kUpgradeStep;
  UpdateStats();
  // With minSpecs 50 and maxSpecs 70, the second upgrade brings health to 70 and removes the
  // control.
  if (health_pref == maxSpecs) {
    if (Menu_UI_Manager* ui = Menu_UI_Manager::ins) {
      ui->ShowUpgrade("");
      SetActive(ui->upgradeBtn, false);
    }
  }
}

void Player::OnPlayerClick(bool status) {
  // Only the highlight depends on status; the labels and the lock controls are written for false
  // as well.
  SetActive(highlighter, status);
  if (Menu_UI_Manager* ui = Menu_UI_Manager::ins) {
    SetText(ui->priceTxt, std::to_string(price_Coins));
    SetText(ui->adsTxt, std::to_string(videos_watched.Get()) + "/" + std::to_string(price_Ads));
    SetText(ui->playerNameTxt, name);
  }
  UpdateLockUI();
}

}  // namespace ff
