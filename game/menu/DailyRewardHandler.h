#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace ff {

class Player;

// Pays the daily rewards that the calendar service's claim event reports while this handler is enabled:
// coins for a day with an amount, a garage vehicle for a day whose amount is 0 (the third vehicle on day 4,
// the fifth on any other). A garage whose panel has not been opened yet still gets its vehicle.
class DailyRewardHandler : public Component {
  FF_COMPONENT(DailyRewardHandler)
 public:
  static constexpr int kDayFourVehicle = 2;
  static constexpr int kOtherDayVehicle = 4;

  void OnClaimPrizeDailyRewards(int day);
  bool IsListening() const { return handlerId_ != 0; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // The garage's entries in list order; empty with no garage in the scene.
  std::vector<Player*> GarageEntries() const;
  int handlerId_ = 0;
};

}  // namespace ff
