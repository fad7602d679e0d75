/*
 * Turns the daily-reward data and two layout files into working objects. Build gives the shared
 * calendar its days, binds the panel's numbered tiles and returns the panel together with an
 * inactive handler. BuildPrompt separately adds the prompt and its badge. The number of days comes
 * from the data, the number of tiles from the layout.
 */
#include "content/screens/DailyRewardsScreen.h"

#include "content/readers/DailyRewardsData.h"
#include "content/screens/RewardPopup.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "game/menu/DailyRewardHandler.h"
#include "platform/daily_rewards/DailyRewardCalendar.h"
#include "platform/daily_rewards/DailyRewardsPanel.h"
#include "platform/daily_rewards/DailyRewardsPrompt.h"

namespace ff {

DailyRewardsScreen::Built DailyRewardsScreen::Build(
    Layout& layout, const std::string& uiFolder, Transform& parent, const DailyRewardsData& data,
    const std::vector<std::shared_ptr<Sprite>>& vehiclePictures) {
  layout.Load(uiFolder + "daily_rewards_panel.json", parent);
  std::shared_ptr<Sprite> coins = RewardPopup::CoinStackSprite();
  std::vector<DailyReward> days;
  for (size_t i = 0; i < data.days.size(); ++i) {
    const DailyRewardsData::Day& d = data.days[i];
    DailyReward r{d.amount, d.unit, coins};
    if (d.picture == "vehicle") {
      // The vehicle the handler gives on that day.
      const size_t vehicle =
          i + 1 == 4 ? DailyRewardHandler::kDayFourVehicle : DailyRewardHandler::kOtherDayVehicle;
      // An index beyond the list, which includes any index into an empty list, keeps the stack of
      // coins as the picture.
      if (vehicle < vehiclePictures.size()) r.picture = vehiclePictures[vehicle];
    }
    days.push_back(std::move(r));
  }
  DailyRewardCalendar::Instance().SetRewards(std::move(days));

  GameObject& root = layout.Object("dailyRewards");
  auto* panel = root.Add<DailyRewardsPanel>();
  panel->dayCaption = data.dayCaption;
  panel->claimCaption = data.claimCaption;
  panel->claimedCaption = data.claimedCaption;
  panel->countdownCaption = data.countdownCaption;
  panel->readyCaption = data.readyCaption;
  // Tiles are numbered from 1 and the first missing number ends the search: with dailyTile1 to
  // dailyTile7 present the panel gets seven, but a gap at 5 would stop it at four.
  for (int d = 1;; ++d) {
    const std::string n = std::to_string(d);
    GameObject* tile = layout.Find("dailyTile" + n);
    if (!tile) break;
    DailyRewardsPanel::DayTile t;
    // The tile kept is the parent of the object found by name, not that object itself.
    t.tile = &tile->transform().Parent()->gameObject();
    layout.Bind(t.dayTxt, "dailyDay" + n);
    layout.Bind(t.amountTxt, "dailyAmount" + n);
    layout.Bind(t.picture, "dailyPicture" + n);
    layout.Bind(t.claimedMark, "dailyClaimed" + n);
    layout.Bind(t.claimableGlow, "dailyGlow" + n);
    panel->days.push_back(t);
  }
  layout.Bind(panel->claimButton, "dailyClaim");
  panel->claimTxt = &layout.Caption("dailyClaim");
  layout.Bind(panel->countdownTxt, "dailyCountdown");

  // At the scene root, so the menu start switches it on whether or not the panel is open.
  GameObject* h = GameObject::Create("DailyRewardHandler");
  // Switched off before the handler is added, so the component joins an object that is already
  // inactive.
  h->SetActive(false);
  Built b;
  b.panel = panel;
  b.handler = h->Add<DailyRewardHandler>();
  return b;
}

void DailyRewardsScreen::BuildPrompt(Layout& layout, const std::string& uiFolder, GameObject& service,
                                     GameObject& badgeParent, const DailyRewardsData& data) {
  layout.Load(uiFolder + "daily_rewards_badge.json", badgeParent.transform());
  // The prompt sits on service while its badge is loaded under badgeParent; the fields bound below
  // are its link to the badge.
  auto* prompt = service.Add<DailyRewardsPrompt>();
  layout.Bind(prompt->badge, "dailyRewardBadge");
  prompt->badgeTxt = &layout.Caption("dailyRewardBadge");
  prompt->caption = data.badgeCaption;
}

}  // namespace ff
