#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;
class Image;
class Label;
class Sprite;

// The reward popup of the menu: shows an amount of coins with a picture and pays it into the balance when the
// player confirms. Task claims and free-coins videos open it.
//
// A task claim's reward is owed in the store from the claim until it is paid, so a game that stops with the
// popup open pays it when the next menu opens, once.
//
// ConfirmReward pays the amount on offer each time it runs and leaves the popup as it is. The popup's own
// controls (operations "Confirm" and "Close") pay once per opening and close it, so one offer cannot be
// collected twice and closing never loses it.
class RewardPanel : public Component {
  FF_COMPONENT(RewardPanel)
 public:
  static inline Ref<RewardPanel> ins;

  Ref<GameObject> rewardPanel;
  Ref<Label> rewardTxt;
  Ref<Image> rewardIcon;
  std::shared_ptr<Sprite> defaultSprite;

  RewardPanel();

  // Opens the popup offering rewardAmount coins with rewardSprite (the default picture when empty). A second
  // offer before the confirm replaces the first.
  void ShowConfirmReward(int rewardAmount, std::shared_ptr<Sprite> rewardSprite);
  // The same for a task claim's reward: the amount is also added to the stored reward owed (in the caller's
  // transaction), which the confirm lowers again as it pays.
  void ShowOwedReward(int rewardAmount, std::shared_ptr<Sprite> rewardSprite);
  void ConfirmReward();
  // Pays in one step whatever task reward the store still owes (the game stopped with the popup open).
  static void PayOwedReward();
  // What the confirm and close controls do: pay the offer unless this opening paid it already, then close.
  void CollectAndClose();

  int OfferedAmount() const { return rewardAmount; }
  bool IsOpen() const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  int rewardAmount = 0;
  bool paidThisOpening_ = true;  // nothing to pay before the first opening
  bool owedOffer_ = false;       // the amount on offer is counted in the stored reward owed
};

}  // namespace ff
