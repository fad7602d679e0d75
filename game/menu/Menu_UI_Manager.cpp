/*
 * Sets the menu up when it starts and carries out its map, coin, ad and link operations. Balances
 * and progress live in GlobalData; labels and markers are copies written on call, so code that
 * changes the coins calls UpdateCoinsTxt afterwards, as the daily reward handler does. Other code
 * reaches the manager through ins, which the first instance holds until it is destroyed.
 */
#include "game/menu/Menu_UI_Manager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/os/UrlOpener.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"
#include "game/services/AdsManager_new.h"
#include "game/services/GA_Analytics.h"

namespace ff {

Menu_UI_Manager::Menu_UI_Manager() {
  RegisterOperation("UpdateCoinsTxt", [this] { UpdateCoinsTxt(); });
  RegisterOperation("SetMap", [this] { SetMap(); });
  RegisterOperation("ShowInterstitial", [this] { ShowInterstitial(); });
  RegisterOperation("ShowRewardedAd", [this] { ShowRewardedAd(); });
}

void Menu_UI_Manager::OnCreated() {
  if (!ins) ins = this;
  if (testCoins) {
    // With testCoins on, each creation adds to both balances again but sets the unlocked levels
    // outright.
    GlobalData::Coins += coins;
    GlobalData::QuestCoins += kTestQuestCoins;
    GlobalData::UnlockedLevels = kTestUnlockedLevels;
  }
}

void Menu_UI_Manager::OnDestroyed() {
  if (ins.get() == this) ins.reset();
}

void Menu_UI_Manager::OnStarted() {
  if (AdsManager_new::ins)
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::TopRight);
  Time::SetScale(1);
  UpdateCoinsTxt();
  if (dailyRewardPanel) dailyRewardPanel->SetActive(true);
  // The handler registers for claims when it is enabled; until then a claim does not reach it.
  if (dailyRewardHandler) dailyRewardHandler->gameObject().SetActive(true);
  SetMap();
  if (SoundManager::ins) SoundManager::ins->SetBGSound(SoundManager::ins->clipMenu);
}

void Menu_UI_Manager::OnDisabled() {
  if (GA_Analytics::ins) GA_Analytics::ins->MenuProgress(GA_Analytics::EventClick::menuExit);
}

void Menu_UI_Manager::UpdateCoinsTxt() {
  const std::string text = std::to_string(GlobalData::Coins.Get());
  for (const Ref<Label>& l : coinsTxt)
    if (l) l->SetText(text);
}

int Menu_UI_Manager::LocationOf(int unlockedLevels) {
  // Integer division, held within 0 to kLastLocation: with 10 levels to a location, progress 23
  // gives location 2.
  return std::clamp(unlockedLevels / kLevelsPerLocation, 0, kLastLocation);
}

void Menu_UI_Manager::SetMap() {
  const int progress = GlobalData::HighestProgress();
  int a = LocationOf(progress);
  // Has to come before the fallback below, which would give index -1 for an empty map.
  if (mapData.empty()) {
    Log::Warning("Menu_UI_Manager: the map has no locations");
    return;
  }
  if (a >= static_cast<int>(mapData.size())) {
    Log::Warning("Menu_UI_Manager: the map has no location " + std::to_string(a) + "; showing the last one");
    a = static_cast<int>(mapData.size()) - 1;
  }
  if (locationTxt) {
    locationTxt->SetText(mapData[a].locationName);
    locationTxt->FitToText();
  }
  // The 10 is literal text and has to match kLevelsPerLocation; with that value, progress 23 reads
  // "(3/10)".
  if (mapProgressTxt) mapProgressTxt->SetText("(" + std::to_string(progress % kLevelsPerLocation) + "/10)");
  for (int b = 0; b < static_cast<int>(mapData.size()); ++b) {
    Image* marker = mapData[b].marker;
    if (!marker) continue;
    // Locations past the current one get the lock; earlier ones get the unlocked marker tinted
    // with completedColor, and the current one keeps its own colour.
    if (b > a) {
      marker->SetSprite(lockMarker);
    } else {
      marker->SetSprite(unlockMarker);
      if (b < a) marker->color = completedColor;
    }
    // Comes after the sprite change, since the size is taken from the sprite now set.
    marker->SetNativeSize();
  }
}

void Menu_UI_Manager::ShowUpgrade(const std::string& upgradeFector) {
  for (const Ref<Label>& l : upgradeFectorTxt)
    if (l) l->SetText(upgradeFector);
}

void Menu_UI_Manager::SetDayNight(int index) {
  GlobalData::IsDayTime = index;
}

void Menu_UI_Manager::ShowInterstitial() {
  if (AdsManager_new::ins) AdsManager_new::ins->ShowInterstitial();
}

void Menu_UI_Manager::ShowRewardedAd() {
  // Only asks for the ad and names the reward; no coins are added here.
  if (AdsManager_new::ins) AdsManager_new::ins->ShowRewardedVideo(AdsManager_new::RewardType::freeCoins);
}

void Menu_UI_Manager::OpenUrl(const std::string& url) {
  UrlOpener::OpenUrl(url);
}

}  // namespace ff
