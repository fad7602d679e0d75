/*
 * Switches the level's panels and labels and applies the coin, XP and stat changes that go with
 * them. The constructor registers many of the methods as operations under their own names. A
 * result comes in two stages: PreQuestComplete or PreQuestFail asks for an interstitial, settles
 * the flying coins and starts a fade, then OnQuestComplete or OnQuestFail swaps the fade for the
 * result panel. Current state is read from GameManager and GlobalData, and unset panels, labels or
 * services are mostly just skipped.
 */
#include "game/level_ui/UIManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/os/AppInfo.h"
#include "engine/os/UrlOpener.h"
#include "engine/storage/PreferenceTransaction.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"
#include "game/level/GameManager.h"
#include "game/level/Quest.h"
#include "game/level_ui/CoinMover.h"
#include "game/services/AdsManager_new.h"
#include "game/services/GA_Analytics.h"

namespace ff {

namespace {
// Accepts an unset reference, so a scene may leave out panels it does not use; SetText does the
// same for labels.
void SetActive(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void SetText(const Ref<Label>& l, std::string text) {
  if (l) l->SetText(std::move(text));
}
Quest* CurrentQuest() {
  return GameManager::instace ? GameManager::instace->currentQuest.get() : nullptr;
}
void ShowResultBanners() {
  if (AdsManager_new::ins)
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::TopRight);
  if (AdsManager_new::ins)
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(AdSize::MediumRectangle, AdPosition::BottomLeft);
}
}  // namespace

UIManager::UIManager() {
  RegisterOperation("ShowGameCoins", [this] { ShowGameCoins(); });
  RegisterOperation("ShowWinStreak", [this] { ShowWinStreak(); });
  RegisterOperation("ShowForBonusLevel", [this] { ShowForBonusLevel(); });
  RegisterOperation("SetInstructions", [this] { SetInstructions(); });
  RegisterOperation("ShowBonusCoins", [this] { ShowBonusCoins(); });
  RegisterOperation("CoinCollect", [this] { CoinCollect(); });
  RegisterOperation("ShowPlayerUpgradeStats", [this] { ShowPlayerUpgradeStats(); });
  RegisterOperation("UpgradePlayer", [this] { UpgradePlayer(); });
  RegisterOperation("PreQuestComplete", [this] { PreQuestComplete(); });
  RegisterOperation("PreQuestFail", [this] { PreQuestFail(); });
  RegisterOperation("OnQuestComplete", [this] { OnQuestComplete(); });
  RegisterOperation("OnQuestFail", [this] { OnQuestFail(); });
  RegisterOperation("OnQuestPause", [this] { OnQuestPause(); });
  RegisterOperation("OnQuestResume", [this] { OnQuestResume(); });
  RegisterOperation("RateUs", [this] { RateUs(); });
}

// The first manager created keeps the shared slot until it is destroyed.
void UIManager::OnCreated() {
  if (!instance) instance = this;
}

void UIManager::OnDestroyed() {
  // Only the registered manager clears the slot, so destroying a second one leaves the first in
  // place.
  if (instance.get() == this) instance.reset();
}

void UIManager::OnStarted() {
  // The time scale is global, so a level entered after a pause would otherwise stand still.
  Time::SetScale(1);
  SetActive(mainControls, false);
  ShowGameCoins();
  ShowWinStreak();
}

void UIManager::ShowGameCoins() {
  SetText(gameCoinsTxt, "earned $" + std::to_string(GlobalData::Coins.Get()));
}

void UIManager::ShowWinStreak() {
  int streak = GlobalData::WinStreak_Global;
  if (streak >= 1) {
    SetActive(winStreak, true);
    SetText(winStreakTxt, "Win Streak : " + std::to_string(streak));
  } else {
    SetActive(winStreak, false);
  }
}

void UIManager::EnableControls(bool n) {
  SetActive(mainControls, n);
}

void UIManager::ShowForBonusLevel() {
  SetActive(bonusInstructionPanel, true);
  SetActive(bonusBg, true);
}

void UIManager::SetInstructions() {
  SetActive(instructionPanel, true);
  ShowResultBanners();
}

void UIManager::ShowBonusCoins() {
  // Each coin is worth 10: with a total of 50, the fifth call reaches 50 and completes the quest.
  // Without a quest the total shows as 0 and nothing is completed.
  bonusCurrentCoins += 10;
  Quest* quest = CurrentQuest();
  int total = quest ? quest->bonusLevelTotalCoins : 0;
  SetText(bonusCurrentCoinsText, std::to_string(bonusCurrentCoins) + "/" + std::to_string(total));
  // Coins that land after the total was reached call QuestComplete again; the level controller ignores the
  // repeat because its run has ended.
  if (quest && bonusCurrentCoins >= total && GameManager::instace) GameManager::instace->QuestComplete();
}

void UIManager::CoinCollect() {
  if (!mainControls) {
    Log::Error("CoinCollect: no controls panel to spawn the coin under");
    return;
  }
  // The coin becomes a child of the controls panel and starts at that panel's origin, so it
  // depends on the panel staying active.
  GameObject* coin = gameObject().engine().Spawn(coinPrefab, &mainControls->transform());
  if (coin) coin->transform().SetLocalPosition(Vec3::Zero());
}

void UIManager::LandFlyingCoins(bool countBonus) {
  for (CoinMover* coin : gameObject().engine().FindAll<CoinMover>(true)) coin->Land(countBonus);
}

void UIManager::EnablePanel(GameObject* go) {
  if (go) go->SetActive(true);
}

void UIManager::ShowPlayerUpgradeStats() {
  SetText(healthStatTxt, std::to_string(GlobalData::Health.Get()));
  SetText(damageStatTxt, std::to_string(GlobalData::Damage.Get()));
  SetText(attackSpeedStatTxt, std::to_string(GlobalData::AttackSpeed.Get()));
  SetText(rangeStatTxt, std::to_string(GlobalData::Range.Get()));
}

void UIManager::UpgradePlayer() {
  if (GlobalData::Coins <= kUpgradePrice) {
    ShowUpgradeFailMessage("Not Enough Coins");
    return;
  }
  // Health stands in for all four stats, since an upgrade raises each of them by 10. At 140 one
  // more upgrade is allowed and brings it to 150, where this test stops the next.
  if (GlobalData::Health >= 150) {
    ShowUpgradeFailMessage("You are maximum upgraded!!!");
    return;
  }
  {
    // The coins and the four stats change together or not at all.
    PreferenceTransaction upgrade(Prefs::Current());
    health_pref += 10;
    damage_pref += 10;
    attackSpeed_pref += 10;
    range_pref += 10;
    // The raised preferences are copied into GlobalData, which is where ShowPlayerUpgradeStats and
    // the limit above read them.
    GlobalData::Health = health_pref.Get();
    GlobalData::Damage = damage_pref.Get();
    GlobalData::AttackSpeed = attackSpeed_pref.Get();
    GlobalData::Range = range_pref.Get();
    GlobalData::Coins -= kUpgradePrice;
    // Commit has to follow the last write, the coin deduction, so that the price and the stats
    // belong to the same transaction.
    upgrade.Commit();
  }
  ShowPlayerUpgradeStats();
  if (GA_Analytics::ins) {
    std::string vehicle;
    // Without a current player the purchase is still reported, with an empty vehicle name.
    if (GameManager::instace && GameManager::instace->currentPlayer)
      vehicle = GameManager::instace->currentPlayer->gameObject().Name();
    GA_Analytics::ins->SoftPurchase("Coins", kUpgradePrice, "Upgrades", vehicle);
  }
}

void UIManager::ShowUpgradeFailMessage(const std::string& message) {
  if (statUpgradeFailGO) {
    statUpgradeFailGO->SetActive(true);
    // Starting at normalized time 0 replays the message from its beginning, even if the object was
    // already active from an earlier refusal.
    if (auto* anim = statUpgradeFailGO->Get<Animator>()) anim->Play(0, -1, 0);
  }
  SetText(statUpgradeFailMessage, message);
}

// Besides filling the labels this pays out the reward, so it must run once per result: a second
// call would add the gold and XP again. Silver coins are only displayed here and not added to a
// balance.
void UIManager::SetTextsOnQuestComplete(int goldenCoins, int silverCoins, int xp) {
  SetText(goldenCoinsTxt, std::to_string(goldenCoins));
  SetText(silverCoinsTxt, std::to_string(silverCoins));
  SetText(xpTxt, std::to_string(xp));
  GlobalData::QuestCoins += goldenCoins;
  GlobalData::Coins += goldenCoins;
  GlobalData::XP += xp;
}

void UIManager::PreQuestComplete() {
  // Requested before EndFadeAfterAd runs, because that method checks at that moment whether an ad
  // is holding time.
  if (AdsManager_new::ins) AdsManager_new::ins->ShowInterstitial();
  // Coins from CoinCollect are children of mainControls, so they are settled before that panel is
  // switched off.
  LandFlyingCoins();
  SetActive(mainControls, false);
  SetActive(fadeQuestCompletePanel, true);
  EndFadeAfterAd(fadeQuestCompletePanel);
}

void UIManager::PreQuestFail() {
  if (AdsManager_new::ins) AdsManager_new::ins->ShowInterstitial();
  LandFlyingCoins();
  SetActive(mainControls, false);
  SetActive(fadeQuestFailPanel, true);
  EndFadeAfterAd(fadeQuestFailPanel);
}

// When time is not held, no routine starts and the fade simply plays through.
void UIManager::EndFadeAfterAd(const Ref<GameObject>& fadePanel) {
  // The game's time is held exactly while a full-screen ad covers it.
  if (fadePanel && Time::Held()) StartRoutine(FinishFadeWhenTheAdCloses(fadePanel));
}

// The panel is taken by value because the routine outlives the call that started it; a reference
// parameter could dangle once it resumes.
Routine UIManager::FinishFadeWhenTheAdCloses(Ref<GameObject> fadePanel) {
  co_await WaitUntil{[] { return !Time::Held(); }};
  // The panel may have been destroyed or switched off while the routine waited.
  if (!fadePanel || !fadePanel->IsActive()) co_return;
  // Normalized time 1 jumps to the end of the fade, so the player does not sit through it after
  // the ad.
  if (Animator* anim = fadePanel->Get<Animator>()) anim->Play(0, -1, 1.0f);
}

void UIManager::OnQuestComplete() {
  ShowResultBanners();
  SetActive(fadeQuestCompletePanel, false);
  SetActive(questCompletePanel, true);
  // The quest is told last, once the result panel is already up.
  if (Quest* q = CurrentQuest()) q->EnemiesOnComplete();
}

void UIManager::OnQuestFail() {
  ShowResultBanners();
  SetActive(fadeQuestFailPanel, false);
  SetActive(questFailPanel, true);
  if (Quest* q = CurrentQuest()) q->EnemiesOnFail();
  ShowPlayerUpgradeStats();
}

// Only panels change here and in OnQuestResume; neither touches the time scale.
void UIManager::OnQuestPause() {
  SetActive(mainControls, false);
  SetActive(questPausePanel, true);
}

void UIManager::OnQuestResume() {
  SetActive(questPausePanel, false);
  SetActive(mainControls, true);
  // Hides just the medium rectangle; no request is made here for the simple banner.
  if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::MediumRectangle);
}

void UIManager::RateUs() {
  GlobalData::GameRated = 1;
  if (storePagePrefix.empty()) {
    Log::Warning("RateUs: no store-page address is configured");
    return;
  }
  // The address is the configured prefix followed directly by the app's identifier, so the prefix
  // must end where the identifier belongs.
  UrlOpener::OpenUrl(storePagePrefix + AppInfo::Identifier());
}

}  // namespace ff
