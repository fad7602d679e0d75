/*
 * Drives a task card that shows one task from its list, measures it against a GlobalData counter
 * and lets the player claim the reward. The stored currentTask chooses the task, and its type
 * chooses the counter. CheckIfCompleted sets the card's button either to claim or to lead the
 * player towards the goal. A claim hands the reward to RewardPanel, lowers the counter, draws
 * another task and then refreshes the card.
 */
#include "game/menu/Task.h"

#include <algorithm>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/PreferenceTransaction.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"
#include "game/core/SoundManager.h"
#include "game/menu/DailyTaskManager.h"
#include "game/menu/RewardPanel.h"
#include "game/services/GA_Analytics.h"

namespace ff {

using Type = Task::Tasks::Type;

Task::Task() {
  RegisterOperation("ClaimReward", [this] { ClaimReward(); });
  RegisterOperation("GO_NotCompleted", [this] { GO_NotCompleted(); });
}

namespace {

// The first component of type T in o's hierarchy whose object is switched on, and every object between it
// and o too. Judged by each object's own switch: while a card is being switched on with its panel, its
// children do not count as active yet.
template <class T>
T* FirstSwitchedOn(GameObject& o) {
  // A switched-off object ends the search of its whole branch, so a hidden button or label with
  // visible children is not picked up.
  if (!o.IsActiveSelf()) return nullptr;
  // The object itself is tried before its children, and each child's branch is searched fully
  // before the next child.
  if (T* t = o.Get<T>()) return t;
  for (Transform* child : o.transform().Children())
    if (T* t = FirstSwitchedOn<T>(child->gameObject())) return t;
  return nullptr;
}

}  // namespace

void Task::OnCreated() {
  actionButton = FirstSwitchedOn<Button>(gameObject());
  // The label is looked for inside the button found above, so other labels on the card are not
  // mistaken for the button's text.
  if (actionButton) buttonTxt = FirstSwitchedOn<Label>(actionButton->gameObject());
  SetTask();
  CheckIfCompleted();
}

// Builds the task's sentence. The two purchase types do not mention the target count, and a type
// value outside the list gives no text, which makes SetTask leave the label as it was.
std::optional<std::string> Task::TextOf(const Tasks& task) {
  const std::string n = std::to_string(task.targetCount);
  switch (task.type) {
    case Type::killAny:
      return "Kill Any " + n + " Dinosaurs";
    case Type::killByName:
      return "Kill" + n + " " + task.targetName;
    case Type::winStreak:
      return "Complete " + n + " Quests without lossing ";
    case Type::earnCoins:
      return "Earn " + n + " Coins by completing quests";
    case Type::softPurchase_any:
      return "Purchase any player in dino park";
    case Type::softPurchase_upgrade:
      return "Upgrade any player in dino park";
  }
  return std::nullopt;
}

// Finds the task on show, or null when the list is empty. The pointer leads into `tasks`, so it
// holds as long as that list is not changed. The warning flag limits the log to one message per
// card, since several methods call this during a single refresh.
const Task::Tasks* Task::ActiveTask() const {
  if (tasks.empty()) {
    if (!warnedIndex_) Log::Warning("Task: the task card has no tasks");
    warnedIndex_ = true;
    return nullptr;
  }
  const int index = currentTask.Get();
  if (index >= 0 && index < static_cast<int>(tasks.size())) return &tasks[index];
  if (!warnedIndex_)
    Log::Warning("Task: the stored task " + std::to_string(index) + " is not in the card's list of " +
                 std::to_string(tasks.size()) + "; showing task 0");
  warnedIndex_ = true;
  // The fallback does not correct the stored number: with 5 tasks and a stored 7, task 0 is shown
  // until a claim draws a new one.
  return &tasks[0];
}

void Task::SetTask() {
  const Tasks* t = ActiveTask();
  if (!t) return;
  if (std::optional<std::string> text = TextOf(*t); text && taskTxt) taskTxt->SetText(*text);
  if (rewardTxt) rewardTxt->SetText(std::to_string(t->rewardAmount) + " Coins");
  if (rewardImg) rewardImg->SetSprite(t->rewardSprite);
}

// Reads the counter that belongs to the task's type. Without a task, the last value read is
// returned.
int Task::GetTargetProgress() {
  const Tasks* t = ActiveTask();
  if (!t) return targetCompleted;
  switch (t->type) {
    case Type::killAny:
      targetCompleted = GlobalData::KillCount_Local.Get();
      break;
    case Type::killByName:
      targetCompleted = GlobalData::GetKillByName(t->targetName);
      break;
    case Type::winStreak:
      targetCompleted = GlobalData::WinStreak_Local.Get();
      break;
    case Type::earnCoins:
      targetCompleted = GlobalData::QuestCoins.Get();
      break;
    case Type::softPurchase_any:
      targetCompleted = GlobalData::SoftPurchase_Any.Get();
      break;
    case Type::softPurchase_upgrade:
      targetCompleted = GlobalData::SoftPurchase_Upgrade.Get();
      break;
  }
  return targetCompleted;
}

// Brings the button, highlight and progress text in line with the counters. It can run repeatedly,
// and has to run again after a claim because the task and its counter have changed.
void Task::CheckIfCompleted() {
  const Tasks* t = ActiveTask();
  if (!t) return;
  const int target = t->targetCount;
  // The counter must exceed the target. A target of 0 is thus open at 0 and complete at 1, and a
  // target of 10 can be claimed at 11.
  isCompleted = target < GetTargetProgress();

  // Actions from an earlier check are removed first; otherwise one press would run the old action
  // along with the new one.
  if (actionButton) actionButton->RemoveAddedActions();
  if (highlighter) highlighter->SetActive(isCompleted);
  if (progressTxt) progressTxt->SetText(std::to_string(GetTargetProgress()) + "/" + std::to_string(target));

  Image* background = nullptr;
  // The sprite goes to the button's assigned image if there is one, otherwise to an Image on the
  // button's object.
  if (actionButton)
    background =
        actionButton->targetImage ? actionButton->targetImage.get() : actionButton->gameObject().Get<Image>();
  Ref<Task> self(this);
  if (isCompleted) {
    if (actionButton)
      actionButton->AddAction([self] {
        if (self) self->ClaimReward();
      });
    if (background) background->SetSprite(claimSprite);
    if (buttonTxt) {
      buttonTxt->SetText(kClaimText);
      buttonTxt->color = Color::White();
    }
  } else {
    if (actionButton)
      actionButton->AddAction([self] {
        if (self) self->GO_NotCompleted();
      });
    if (background) background->SetSprite(notAvailableSprite);
    if (buttonTxt) {
      buttonTxt->SetText(kGoText);
      buttonTxt->color = Color::Black();
    }
  }
}

// Takes the claimed amount off the counter that GetTargetProgress reads for the same type, so a
// new task type needs a case in both. A counter of 13 with a target of 10 keeps 3 towards a later
// task of that type.
void Task::ResetTargets() {
  const Tasks* t = ActiveTask();
  if (!t) return;
  // A target of 0 completes with one achievement; it takes that one, so one purchase or upgrade is claimed
  // once. Higher targets take exactly the target and leave the surplus.
  const int n = std::max(t->targetCount, 1);
  switch (t->type) {
    case Type::killAny:
      GlobalData::KillCount_Local -= n;
      break;
    case Type::killByName:
      GlobalData::SetKillByName(t->targetName, -n);
      break;
    case Type::winStreak:
      GlobalData::WinStreak_Local -= n;
      break;
    case Type::earnCoins:
      GlobalData::QuestCoins -= n;
      break;
    case Type::softPurchase_any:
      GlobalData::SoftPurchase_Any -= n;
      break;
    case Type::softPurchase_upgrade:
      GlobalData::SoftPurchase_Upgrade -= n;
      break;
  }
}

void Task::ClaimReward() {
  const Tasks* t = ActiveTask();
  if (!t) return;
  {
    // The claim is stored whole or not at all: the counter lowered, the next task drawn and the reward owed
    // until the popup pays it.
    PreferenceTransaction claim(Prefs::Current());
    // ShowOwedReward opens no transaction of its own; its addition to the stored debt belongs to
    // this claim.
    if (RewardPanel::ins) RewardPanel::ins->ShowOwedReward(t->rewardAmount, t->rewardSprite);
    // Must come before the new draw: ResetTargets looks up the active task again, and after the
    // draw it would lower the counter of the next task instead.
    ResetTargets();
    // The finished task is not excluded, so the same one may be drawn again.
    currentTask = Random::Range(0, static_cast<int>(tasks.size()));
    claim.Commit();
  }
  SetTask();
  // The new task may already be complete, because surplus and other counters carry over; the
  // button then offers the next claim straight away.
  CheckIfCompleted();
  if (GA_Analytics::ins) GA_Analytics::ins->ButtonClick(GA_Analytics::EventClick::taskClaim);
}

void Task::GO_NotCompleted() {
  const Tasks* t = ActiveTask();
  // Purchase and upgrade tasks are fulfilled in the garage, so they open the park. Other types,
  // and a card without a task, close the task list.
  const bool purchase = t && (t->type == Type::softPurchase_any || t->type == Type::softPurchase_upgrade);
  if (DailyTaskManager::ins) {
    if (purchase)
      DailyTaskManager::ins->OpenPark();
    else
      DailyTaskManager::ins->CloseTasks();
  }
  if (SoundManager::ins) SoundManager::ins->PlaySFX(SoundManager::ins->click_clip);
}

}  // namespace ff
