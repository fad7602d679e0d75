#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ff {

class DailyRewardHandler;
class DailyRewardsPanel;
class GameObject;
class Layout;
class Sprite;
class Transform;
struct DailyRewardsData;

// Builds the daily-reward calendar's panel (ui/daily_rewards_panel.json) under parent, gives the calendar
// service its days from the content data (with a picture per day: a stack of coins, or the vehicle that a
// day of amount 0 gives), and makes the menu's DailyRewardHandler on an object of its own, inactive until the
// menu starts. The layout's BindActions comes afterwards.
class DailyRewardsScreen {
 public:
  struct Built {
    DailyRewardsPanel* panel = nullptr;
    DailyRewardHandler* handler = nullptr;
  };
  // The greeting on service (the object the menu switches on at start), its badge under badgeParent
  // (ui/daily_rewards_badge.json): shown while a day can be claimed, its control opens the calendar's panel.
  static void BuildPrompt(Layout& layout, const std::string& uiFolder, GameObject& service,
                          GameObject& badgeParent, const DailyRewardsData& data);
  // vehiclePictures: the garage's pictures by vehicle index (may be empty).
  static Built Build(Layout& layout, const std::string& uiFolder, Transform& parent,
                     const DailyRewardsData& data,
                     const std::vector<std::shared_ptr<Sprite>>& vehiclePictures);
};

}  // namespace ff
