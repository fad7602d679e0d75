#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/StoredValue.h"

namespace ff {

class Button;
class GameObject;
class Image;
class Label;
class Sprite;

// The menu's daily task card: one active task out of its list, its progress read from a stored counter and
// a coin reward. Once the counter exceeds the target the card's button claims the reward: in one store
// transaction the reward popup offers it (owed in the store until the popup pays it), the target (at least
// one) comes off the counter and a task is drawn at random. Until then the button sends the player where the
// task is done (the garage for the purchase kinds, back to the menu otherwise).
class Task : public Component {
  FF_COMPONENT(Task)
 public:
  struct Tasks {
    enum class Type : int {
      killAny = 0,
      killByName = 1,
      winStreak = 2,
      earnCoins = 3,
      softPurchase_any = 4,
      softPurchase_upgrade = 5
    };
    Type type = Type::winStreak;
    std::string targetName;  // killByName only
    int targetCount = 0;
    int rewardAmount = 0;
    std::shared_ptr<Sprite> rewardSprite;  // may be empty
  };

  Ref<Label> taskTxt;
  Ref<Label> rewardTxt;
  Ref<Label> progressTxt;
  Ref<Image> rewardImg;
  Ref<GameObject> highlighter;
  std::shared_ptr<Sprite> claimSprite;
  std::shared_ptr<Sprite> notAvailableSprite;
  std::vector<Tasks> tasks;
  int targetCompleted = 0;

  static constexpr const char* kClaimText = "Claim";
  static constexpr const char* kGoText = "GO for it";

  // Registers "ClaimReward" and "GO_NotCompleted".
  Task();

  void SetTask();
  void CheckIfCompleted();
  int GetTargetProgress();
  void ClaimReward();
  void ResetTargets();
  void GO_NotCompleted();

  // The text a task shows; none for a kind outside the table.
  static std::optional<std::string> TextOf(const Tasks& task);
  // The active index as stored (one value for every card).
  static int CurrentTask() { return currentTask.Get(); }

  bool IsCompleted() const { return isCompleted; }
  Button* ActionButton() const { return actionButton.get(); }
  Label* ButtonText() const { return buttonTxt.get(); }

 protected:
  void OnCreated() override;

 private:
  // The task at the stored index; task 0 when the stored index is not one of the list's (after the list was
  // shortened), null for an empty list.
  const Tasks* ActiveTask() const;

  static inline StoredInt currentTask{"currentTask"};

  Ref<Button> actionButton;
  Ref<Label> buttonTxt;
  bool isCompleted = false;
  mutable bool warnedIndex_ = false;
};

}  // namespace ff
