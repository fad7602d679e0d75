#include "game/menu/DailyRewardHandler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GlobalData.h"
#include "game/menu/Menu_UI_Manager.h"
#include "game/menu/Player.h"
#include "game/menu/PlayerSelection.h"
#include "platform/daily_rewards/DailyRewardCalendar.h"

namespace ff {

void DailyRewardHandler::OnEnabled() {
  if (handlerId_ != 0) return;
  handlerId_ =
      DailyRewardCalendar::Instance().AddClaimHandler([this](int day) { OnClaimPrizeDailyRewards(day); });
}

void DailyRewardHandler::OnDisabled() {
  if (handlerId_ == 0) return;
  DailyRewardCalendar::Instance().RemoveClaimHandler(handlerId_);
  handlerId_ = 0;
}

std::vector<Player*> DailyRewardHandler::GarageEntries() const {
  std::vector<Player*> entries;
  if (PlayerSelection* garage = PlayerSelection::ins) {
    for (const Ref<Player>& p : garage->playerBtn) entries.push_back(p.get());
    return entries;
  }
  // A garage whose panel has not been opened yet is in the scene but not created, so it has not
  // registered; its entries are there all the same, and a vehicle they store as owned shows when it opens.
  for (PlayerSelection* garage : gameObject().engine().FindAll<PlayerSelection>(true))
    if (garage->btnContainer) {
      for (Player* p : garage->btnContainer->gameObject().FindAllInChildren<Player>(true))
        if (p->gameObject().IsActiveSelf()) entries.push_back(p);
      break;
    }
  return entries;
}

void DailyRewardHandler::OnClaimPrizeDailyRewards(int day) {
  const DailyReward* reward = DailyRewardCalendar::Instance().GetReward(day);
  if (!reward) {
    Log::Warning("DailyRewardHandler: the calendar has no day " + std::to_string(day));
    return;
  }
  if (reward->amount != 0) {
    GlobalData::Coins += reward->amount;
    if (Menu_UI_Manager::ins) Menu_UI_Manager::ins->UpdateCoinsTxt();
  } else if (std::vector<Player*> entries = GarageEntries(); !entries.empty()) {
    const size_t index = day == 4 ? kDayFourVehicle : kOtherDayVehicle;
    if (index < entries.size() && entries[index])
      entries[index]->Unlock();
    else
      Log::Warning("DailyRewardHandler: the garage has no vehicle " + std::to_string(index));
  }
  Log::Info("Reward day:" + std::to_string(day));
}

}  // namespace ff
