/*
 * Runs the garage around one index, activePlayer, which picks both the entry in playerBtn and the
 * model in playerGo. ShowPlayer moves that index, and the buying, upgrading, video and selection
 * operations act on the entry it points to. Stored changes that belong together are made inside a
 * transaction, while analytics and sounds follow the commit. Selecting a vehicle, or upgrading the
 * selected one, also copies its stats to GlobalData for the levels.
 */
#include "game/menu/PlayerSelection.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceTransaction.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"
#include "game/menu/Album.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/Player.h"
#include "game/services/AdsManager_new.h"
#include "game/services/GA_Analytics.h"

namespace ff {

namespace {

// Takes a pointer to the member instead of the clip itself, so the clip is read after the sound
// manager is known to exist.
void PlaySound(std::shared_ptr<AudioClip> SoundManager::*clip) {
  if (SoundManager::ins) SoundManager::ins->PlaySFX(SoundManager::ins.get()->*clip);
}

// The stats the levels read for the selected vehicle, copied from its garage entry.
void CopyStats(const Player& e) {
  GlobalData::Health = e.health_pref.Get();
  GlobalData::Damage = e.damage_pref.Get();
  GlobalData::AttackSpeed = e.attackSpeed_pref.Get();
  GlobalData::Range = e.range_pref.Get();
}

}  // namespace

PlayerSelection::PlayerSelection() {
  RegisterOperation("BuyUsing_Coins", [this] { BuyUsing_Coins(); });
  RegisterOperation("UnlockPlayer", [this] { UnlockPlayer(); });
  RegisterOperation("UpgradePlayer", [this] { UpgradePlayer(); });
  RegisterOperation("BuyUsing_Ads", [this] { BuyUsing_Ads(); });
  RegisterOperation("OnVideo_Watched", [this] { OnVideo_Watched(); });
  RegisterOperation("SelectPlayer", [this] { SelectPlayer(); });
  RegisterOperation("WatchVideo", [this] { WatchVideo(); });
}

void PlayerSelection::OnCreated() {
  // The first garage created keeps the shared reference; a second one does not replace it.
  if (!ins) ins = this;
  playerBtn.clear();
  // Positions in this list serve as vehicle numbers: an entry's click passes its playerID to
  // ShowPlayer, which uses it as an index. The hierarchy order must therefore match the playerIDs,
  // counted from 0.
  if (btnContainer)
    for (Player* p : btnContainer->gameObject().FindAllInChildren<Player>()) playerBtn.emplace_back(p);
}

void PlayerSelection::OnDestroyed() {
  // A garage that never held the shared reference must not clear it for the one that does.
  if (ins.get() == this) ins.reset();
}

void PlayerSelection::OnStarted() {
  const int stored = GlobalData::PlayerID;
  // The stored number may not fit the present list: with 5 entries, 0 to 4 pass, while -1 and 5
  // fall back to vehicle 0. The stored selection itself is not changed here.
  if (stored < 0 || stored >= static_cast<int>(playerBtn.size())) {
    Log::Warning("PlayerSelection: the stored vehicle " + std::to_string(stored) +
                 " is not in the garage; showing vehicle 0");
    ShowPlayer(0);
    return;
  }
  ShowPlayer(stored);
}

Player* PlayerSelection::ActiveEntry() const {
  if (activePlayer < 0 || activePlayer >= static_cast<int>(playerBtn.size())) return nullptr;
  return playerBtn[activePlayer];
}

void PlayerSelection::ShowVideoButton() {
  if (videoButton) videoButton->SetActive(AdsManager_new::ins != nullptr);
}

// Switches the display from the entry on show to another one. A number without an entry is refused
// before anything changes, whereas a missing model is tolerated and leaves the name label empty.
void PlayerSelection::ShowPlayer(int playerID) {
  if (playerID < 0 || playerID >= static_cast<int>(playerBtn.size()) || !playerBtn[playerID]) {
    Log::Warning("PlayerSelection: the garage has no vehicle " + std::to_string(playerID));
    return;
  }
  auto model = [this](int i) -> GameObject* {
    return i >= 0 && i < static_cast<int>(playerGo.size()) ? playerGo[i].get() : nullptr;
  };
  Player* entry = playerBtn[playerID];
  if (Menu_UI_Manager* ui = Menu_UI_Manager::ins) {
    if (ui->menuPlayerNameTxt) ui->menuPlayerNameTxt->SetText(model(playerID) ? model(playerID)->Name() : "");
    if (ui->qualityTxt) ui->qualityTxt->SetText(entry->quality);
  }
  // The old model and entry are switched off before the new ones are switched on. This also makes
  // showing the current vehicle again work, since it ends switched on.
  if (GameObject* old = model(activePlayer)) old->SetActive(false);
  if (Player* oldEntry = ActiveEntry()) oldEntry->OnPlayerClick(false);
  if (GameObject* shown = model(playerID)) shown->SetActive(true);
  entry->OnPlayerClick(true);
  entry->UpdateStats();
  // Set after the old model and entry have been looked up through activePlayer; setting it earlier
  // would leave the previous vehicle on display.
  activePlayer = playerID;
  ShowVideoButton();
}

void PlayerSelection::BuyUsing_Coins() {
  Player* e = ActiveEntry();
  // A balance equal to the price is enough.
  if (!e || GlobalData::Coins < e->price_Coins) return;
  {
    PreferenceTransaction purchase(Prefs::Current());
    GlobalData::Coins -= e->price_Coins;
    ++GlobalData::SoftPurchase_Any;
    ++GlobalData::TotalPlayerPurchased;
    if (Menu_UI_Manager::ins) Menu_UI_Manager::ins->UpdateCoinsTxt();
    // Unlocking comes before the commit so that the owned flag is stored together with the coins
    // taken for it.
    UnlockPlayer();
    purchase.Commit();
  }
  if (GA_Analytics::ins)
    GA_Analytics::ins->SoftPurchase("Coins", static_cast<float>(e->price_Coins), "Players", e->name);
  PlaySound(&SoundManager::unlock_clip);
}

void PlayerSelection::UnlockPlayer() {
  if (Player* e = ActiveEntry()) e->Unlock();
}

void PlayerSelection::UpgradePlayer() {
  Player* e = ActiveEntry();
  if (!e) return;
  // The control may still show on a locked vehicle at its limit (it keeps what an owned one set): such a
  // press buys nothing.
  if (!e->CanUpgrade()) {
    Log::Info("PlayerSelection: " + e->name + " is upgraded to its limit");
    return;
  }
  // Tested after the limit, so a vehicle that cannot be upgraded further does not bring up the
  // coin notice.
  if (GlobalData::Coins < e->price_upgrade) {
    if (notEnoughCoins) notEnoughCoins->SetActive(true);
    return;
  }
  {
    PreferenceTransaction upgrade(Prefs::Current());
    GlobalData::Coins -= e->price_upgrade;
    ++GlobalData::SoftPurchase_Upgrade;
    ++GlobalData::TotalUpgrades;
    if (Menu_UI_Manager::ins) Menu_UI_Manager::ins->UpdateCoinsTxt();
    // Raises the stats before the copy below is made, so the levels receive the new values within
    // the same commit.
    e->Upgrade();
    // The levels drive with, and their result screens show, the selected vehicle's copy of the stats.
    if (e->playerID == GlobalData::PlayerID) CopyStats(*e);
    upgrade.Commit();
  }
  if (selectionAnim) selectionAnim->Play("Upgrade");
  if (GA_Analytics::ins)
    GA_Analytics::ins->SoftPurchase("Coins", static_cast<float>(e->price_upgrade), "Upgrades", e->name);
  PlaySound(&SoundManager::upgrade_clip);
}

void PlayerSelection::BuyUsing_Ads() {}

void PlayerSelection::OnVideo_Watched() {
  Player* e = ActiveEntry();
  if (!e) return;
  // The video that completes the price unlocks the vehicle instead of being counted. With
  // price_Ads 3, the first two videos store 1 and 2, and the third finds 2 + 1 == 3 and unlocks,
  // leaving the counter at 2.
  if (e->videos_watched + 1 == e->price_Ads)
    UnlockPlayer();
  else
    ++e->videos_watched;
  // Redraws the entry so that the video count and lock state on screen match what was just stored.
  e->OnPlayerClick(true);
}

bool PlayerSelection::SelectPlayer() {
  Player* e = ActiveEntry();
  if (!e) return false;
  if (e->unlocked == 0) {
    Log::Warning("PlayerSelection: " + e->name + " is not owned; the selection stays on vehicle " +
                 std::to_string(GlobalData::PlayerID.Get()));
    return false;
  }
  {
    PreferenceTransaction selection(Prefs::Current());
    // Stores the list position, which UpgradePlayer later compares with the entry's playerID; this
    // is another reason the two must agree.
    GlobalData::PlayerID = activePlayer;
    CopyStats(*e);
    // The levels' upgrade counts from the stored levels (absent, it starts from 40, whatever the garage's
    // minimum): storing what the garage shows keeps an upgrade there from lowering a stat.
    for (VehicleInt* stat : {&e->health_pref, &e->damage_pref, &e->attackSpeed_pref, &e->range_pref})
      *stat = stat->Get();
    selection.Commit();
  }
  PlaySound(&SoundManager::click_clip);
  // Reached for an owned vehicle after its selection is committed. Entries without an Album
  // component skip this step.
  if (Album* album = e->gameObject().Get<Album>()) album->SetAlbum();
  return true;
}

void PlayerSelection::WatchVideo() {
  if (AdsManager_new::ins) AdsManager_new::ins->ShowRewardedVideo(AdsManager_new::RewardType::playerPurchase);
}

}  // namespace ff
