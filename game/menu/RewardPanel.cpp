/*
 * Offers coins in a popup and moves them into the balance. A plain offer lives in memory, while a
 * task reward is also added to TaskRewardOwed in the store, and the confirm settles both sides in
 * one transaction. What is still owed when a panel is created is paid at once.
 */
#include "game/menu/RewardPanel.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceTransaction.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"
#include "game/menu/Menu_UI_Manager.h"

namespace ff {

RewardPanel::RewardPanel() {
  RegisterOperation("ConfirmReward", [this] { ConfirmReward(); });
  RegisterOperation("Confirm", [this] { CollectAndClose(); });
  RegisterOperation("Close", [this] { CollectAndClose(); });
}

void RewardPanel::OnCreated() {
  if (!ins) ins = this;
  PayOwedReward();
}

void RewardPanel::PayOwedReward() {
  const int owed = GlobalData::TaskRewardOwed;
  if (owed == 0) return;
  // Adding the coins and clearing the debt are committed together, so a stop in between can
  // neither pay twice nor lose the reward. A negative debt is cleared without lowering the
  // balance.
  PreferenceTransaction pay(Prefs::Current());
  if (owed > 0) GlobalData::Coins += owed;
  GlobalData::TaskRewardOwed = 0;
  pay.Commit();
  Log::Info("Task reward owed from an earlier claim paid: " + std::to_string(owed) + " coins");
}

void RewardPanel::OnDestroyed() {
  if (ins.get() == this) ins.reset();
}

bool RewardPanel::IsOpen() const {
  return rewardPanel && rewardPanel->IsActiveSelf();
}

void RewardPanel::ShowConfirmReward(int amount, std::shared_ptr<Sprite> rewardSprite) {
  if (!rewardSprite) rewardSprite = defaultSprite;
  if (rewardPanel) rewardPanel->SetActive(true);
  if (rewardTxt) rewardTxt->SetText(std::to_string(amount));
  rewardAmount = amount;
  paidThisOpening_ = false;
  // If this offer replaces an unpaid task reward, that reward stays in the store and is paid when
  // a panel is next created.
  owedOffer_ = false;
  if (rewardIcon) {
    rewardIcon->SetSprite(std::move(rewardSprite));
    rewardIcon->SetNativeSize();
  }
}

void RewardPanel::ShowOwedReward(int amount, std::shared_ptr<Sprite> rewardSprite) {
  ShowConfirmReward(amount, std::move(rewardSprite));
  GlobalData::TaskRewardOwed += amount;
  // Has to follow ShowConfirmReward, which resets this flag.
  owedOffer_ = true;
}

void RewardPanel::ConfirmReward() {
  {
    PreferenceTransaction pay(Prefs::Current());
    GlobalData::Coins += rewardAmount;
    // Lowers the debt by this offer alone: with 150 owed and 100 offered, 50 remains for later.
    // The floor of 0 keeps the debt from turning negative.
    if (owedOffer_) GlobalData::TaskRewardOwed = std::max(0, GlobalData::TaskRewardOwed - rewardAmount);
    pay.Commit();
  }
  owedOffer_ = false;
  if (Menu_UI_Manager::ins) Menu_UI_Manager::ins->UpdateCoinsTxt();
  if (SoundManager::ins) SoundManager::ins->PlaySFX(SoundManager::ins->unlock_clip);
}

void RewardPanel::CollectAndClose() {
  if (!paidThisOpening_) {
    // Marked before paying, so pressing a control again during this opening just closes the popup.
    paidThisOpening_ = true;
    ConfirmReward();
  }
  if (rewardPanel) rewardPanel->SetActive(false);
}

}  // namespace ff
