#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/VehicleInt.h"

namespace ff {

class GameObject;

// A vehicle's entry button in the garage: its prices, stat limits and quality text, and its stored state
// (owned flag, videos watched, the four stat levels) under keys ending in its playerID. It shows its
// highlight while it is the vehicle on show and its lock while the vehicle is not owned, and writes the
// garage's shared labels and controls of the menu manager when it is shown. Vehicle 0 is always owned.
class Player : public Component {
  FF_COMPONENT(Player)
 public:
  std::string name;
  int playerID = 0;
  int price_Coins = 0;
  int price_Ads = 0;
  int price_upgrade = 0;
  int minSpecs = 0;
  // Upgrading ends when health_pref reaches it (a whole number of steps of 10 above minSpecs); no upgrade
  // takes a stat past it.
  int maxSpecs = 0;
  std::string quality;

  static constexpr int kUpgradeStep = 10;

  VehicleInt unlocked{"Car", &playerID};
  VehicleInt videos_watched{"CarVideos_watched", &playerID};
  VehicleInt health_pref{"health_pref", &playerID, &minSpecs};
  VehicleInt damage_pref{"damage_pref", &playerID, &minSpecs};
  VehicleInt attackSpeed_pref{"attackSpeed_pref", &playerID, &minSpecs};
  VehicleInt range_pref{"range_pref", &playerID, &minSpecs};

  // Stores the vehicle as owned and refreshes the lock display; the shared controls then show the vehicle on
  // show (this entry's, when the garage shows another one, are handed back to that one).
  void Unlock();
  void UpdateLockUI();
  void UpdateStats();
  // Whether an upgrade may still raise the stats: health, which stands for all four, is below maxSpecs.
  bool CanUpgrade() const;
  // Adds one step to each of the four stats, none past maxSpecs; hides the upgrade control when health
  // reaches it.
  void Upgrade();
  // Shows or hides the highlight, writes the price, video and name labels, then the lock display.
  void OnPlayerClick(bool status);

  GameObject* Highlighter() const { return highlighter; }
  GameObject* Locker() const { return locker; }

 protected:
  void OnCreated() override;
  void OnStarted() override;

 private:
  Ref<GameObject> highlighter;
  Ref<GameObject> locker;
};

}  // namespace ff
