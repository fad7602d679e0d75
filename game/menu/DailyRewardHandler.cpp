#include "game/menu/DailyRewardHandler.h"

#include <string>

#include "engine/core/Log.h"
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

void DailyRewardHandler::OnClaimPrizeDailyRewards(int day) {
  const DailyReward* reward = DailyRewardCalendar::Instance().GetReward(day);
  if (!reward) {
    Log::Warning("DailyRewardHandler: the calendar has no day " + std::to_string(day));
    return;
  }
  if (reward->amount != 0) {
    GlobalData::Coins += reward->amount;
    if (Menu_UI_Manager::ins) Menu_UI_Manager::ins->UpdateCoinsTxt();
  } else if (PlayerSelection* garage = PlayerSelection::ins) {
    const size_t index = day == 4 ? kDayFourVehicle : kOtherDayVehicle;
    if (index < garage->playerBtn.size() && garage->playerBtn[index])
      garage->playerBtn[index]->Unlock();
    else
      Log::Warning("DailyRewardHandler: the garage has no vehicle " + std::to_string(index));
  }
  Log::Info("Reward day:" + std::to_string(day));
}

}  // namespace ff
