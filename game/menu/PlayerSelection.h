#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Animator;
class GameObject;
class Player;
class Transform;

// The garage: shows one vehicle at a time (its model and its entry's data in the menu manager's shared labels
// and controls) and buys, credits videos to, upgrades and selects the vehicle on show.
//
// No upgrade takes a stat past the entry's maxSpecs, also on a locked vehicle (whose upgrades are kept for
// when it is bought), and only an owned vehicle can be selected.
//
// The writes of a coin purchase (coins, owned flag, purchase counters) and of an upgrade (coins, the four
// stats, upgrade counters) go to the store in one transaction each, so a purchase is all or nothing.
class PlayerSelection : public Component {
  FF_COMPONENT(PlayerSelection)
 public:
  static inline Ref<PlayerSelection> ins;

  Ref<Transform> btnContainer;
  Ref<Animator> selectionAnim;
  // Every active entry under btnContainer, in hierarchy order; filled when the garage is created.
  std::vector<Ref<Player>> playerBtn;
  // The vehicle models on display, indexed like playerBtn.
  std::vector<Ref<GameObject>> playerGo;
  // The watch-a-video control among the purchase controls: shown only while an ad manager exists.
  Ref<GameObject> videoButton;
  // What tells the player that an upgrade costs more coins than they hold; shown when such a press is made.
  Ref<GameObject> notEnoughCoins;

  PlayerSelection();

  void ShowPlayer(int playerID);
  void BuyUsing_Coins();
  void UnlockPlayer();
  void UpgradePlayer();
  // Takes no action: the video control requests the video (WatchVideo) and the ad manager pays it through
  // OnVideo_Watched.
  void BuyUsing_Ads();
  void OnVideo_Watched();
  // Makes the vehicle on show the selected one, if the player owns it: true when it is now selected.
  bool SelectPlayer();
  // Asks the ad manager, when there is one, for a rewarded video that credits the vehicle on show.
  void WatchVideo();

  int ActivePlayer() const { return activePlayer; }
  // The entry on show, or null when the list has none at that place.
  Player* ActiveEntry() const;

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  void ShowVideoButton();
  int activePlayer = 0;
};

}  // namespace ff
