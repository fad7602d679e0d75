#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class FarePopup;
class Image;

// The level overlay: the full-screen fade image, the ride-timer widget that passengers and the taxi drive,
// and the payment of ride fares, which the fare pop-up shows at the taxi.
class Gameplay_Ui_Manager : public Component {
  FF_COMPONENT(Gameplay_Ui_Manager)
 public:
  static constexpr float kFadeInSeconds = 0.2f;
  static constexpr float kHoldSeconds = 0.5f;  // scaled game time before the fade-out starts
  static constexpr float kFadeOutSeconds = 0.5f;

  Ref<Image> fadeImg;
  // The ride timer; among its children a label with the seconds left and, as child 1, the filler image.
  Ref<Image> timer_img;
  Ref<Image> timerFiller_img;  // found when the component starts
  Ref<FarePopup> farePopup;    // shows what a ride paid, when there is one

  void FadeScreen(bool fadeOutToo);
  void FadeIn();
  void FadeOut();
  void LevelEnded(bool success, int totalScore);

  // The ride-timer widget as passengers and the taxi drive it: shown or hidden, and the whole seconds in its
  // first label.
  void ShowTimer(bool on);
  void SetTimerSeconds(int seconds);

 protected:
  void OnCreated() override;
  void OnStarted() override;
};

}  // namespace ff
