#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Button;
class GameObject;
class Image;
class Label;

// The calendar's own panel: one tile per day with its amount above its unit (a vehicle day: the unit alone),
// a mark on the days of the current run already claimed, a glow on the day claimable now, a claim control
// that is live only while a day is claimable, and a countdown to the next claim. It reads the calendar when
// switched on, after its claim, and once a second while on (the countdown, and a claim that becomes possible
// at midnight).
class DailyRewardsPanel : public Component {
  FF_COMPONENT(DailyRewardsPanel)
 public:
  struct DayTile {
    Ref<GameObject> tile;
    Ref<Label> dayTxt;
    Ref<Label> amountTxt;
    Ref<Image> picture;
    Ref<GameObject> claimedMark;
    Ref<GameObject> claimableGlow;
  };
  std::vector<DayTile> days;
  Ref<Button> claimButton;
  Ref<Label> claimTxt;
  Ref<Label> countdownTxt;

  // Captions; "{day}" stands for a day number, "{time}" for the countdown (hours:minutes:seconds).
  std::string dayCaption = "Day {day}";
  std::string claimCaption = "Claim day {day}";
  std::string claimedCaption = "Come back tomorrow";
  std::string countdownCaption = "Next reward in {time}";
  std::string readyCaption = "Your reward is ready";

  DailyRewardsPanel();

  // Claims the day due now (the claim control); nothing when today's claim is done.
  void Claim();
  // Shows the calendar as it stands.
  void Refresh();

  // "05:04:03" for a span in whole seconds (negative reads as 0; hours may exceed 24).
  static std::string FormatCountdown(long long seconds);

 protected:
  void OnEnabled() override;
  void OnFrame() override;

 private:
  long long shownSecond_ = -1;
};

}  // namespace ff
