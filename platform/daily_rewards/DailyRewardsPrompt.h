#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;
class Label;

// The calendar's greeting in the menu: while it is on (the menu switches it on at start) it shows its badge
// whenever a day can be claimed, naming the day, and hides it otherwise. It looks again once a second, so
// the badge goes when the day is claimed and comes back at local midnight. The badge's control opens the
// calendar's panel.
class DailyRewardsPrompt : public Component {
  FF_COMPONENT(DailyRewardsPrompt)
 public:
  Ref<GameObject> badge;
  Ref<Label> badgeTxt;
  // "{day}" stands for the day that can be claimed.
  std::string caption = "Day {day} reward ready!";

  void Refresh();

 protected:
  void OnEnabled() override;
  void OnFrame() override;

 private:
  long long shownSecond_ = -1;
};

}  // namespace ff
