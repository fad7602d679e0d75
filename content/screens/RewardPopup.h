#pragma once
#include <memory>
#include <string>

namespace ff {

class Layout;
class RewardPanel;
class Sprite;

// The reward popup of the menu (ui/reward_popup.json) on a canvas of its own above the menu's screens: a
// dimmed backdrop, a card with the picture and the amount, a collect button and a close button beside it.
// Starts closed. The layout's BindActions comes afterwards.
class RewardPopup {
 public:
  static RewardPanel* Build(Layout& layout, const std::string& uiFolder);
  // The default picture: a small stack of gold coins.
  static std::shared_ptr<Sprite> CoinStackSprite();
};

}  // namespace ff
