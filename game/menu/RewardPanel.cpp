/*
 * Puts a coin offer on screen and moves it into the stored balance. ShowConfirmReward keeps the
 * amount and clears paidThisOpening_, and CollectAndClose reads that flag to decide whether
 * ConfirmReward still has to run before the panel is hidden.
 */
#include "game/menu/RewardPanel.h"

#include <string>

#include "engine/scene/GameObject.h"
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
  // The first panel created keeps the shared reference. OnDestroyed clears it only when it points
  // to this panel, so a duplicate going away does not unset it.
  if (!ins) ins = this;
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
  if (rewardIcon) {
    rewardIcon->SetSprite(std::move(rewardSprite));
    rewardIcon->SetNativeSize();
  }
}

void RewardPanel::ConfirmReward() {
  GlobalData::Coins += rewardAmount;
  if (Menu_UI_Manager::ins) Menu_UI_Manager::ins->UpdateCoinsTxt();
  if (SoundManager::ins) SoundManager::ins->PlaySFX(SoundManager::ins->unlock_clip);
}

void RewardPanel::CollectAndClose() {
  if (!paidThisOpening_) {
    // Once this is set, a further Confirm or Close only hides the panel, until ShowConfirmReward
    // clears the flag.
    paidThisOpening_ = true;
    ConfirmReward();
  }
  if (rewardPanel) rewardPanel->SetActive(false);
}

}  // namespace ff
