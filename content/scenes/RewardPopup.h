#pragma once
#include <memory>

namespace ff {

class AudioSource;
class RewardPanel;
class Sprite;
struct FrontEndData;

// The reward popup of the menu on a canvas of its own above the menu's screens: a dimmed backdrop, a card
// with the picture and the amount, a collect button and a close button beside it. Starts closed.
class RewardPopup {
 public:
  static RewardPanel* Build(const FrontEndData& d, AudioSource* clickSound);
  // The default picture: a small stack of gold coins.
  static std::shared_ptr<Sprite> CoinStackSprite();
};

}  // namespace ff
