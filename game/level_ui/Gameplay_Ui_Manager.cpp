/*
 * Drives the fade image and the ride-timer widget, and adds fares to the stored balance. A full
 * fade is two steps: FadeIn at once, then FadeOut by a delayed call that finds it by its
 * registered name. The level opens with one such fade.
 */
#include "game/level_ui/Gameplay_Ui_Manager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"
#include "game/level_ui/FarePopup.h"

namespace ff {

void Gameplay_Ui_Manager::OnCreated() {
  // FadeScreen schedules "FadeOut" by this string, so the two names must stay the same.
  RegisterOperation("FadeIn", [this] { FadeIn(); });
  RegisterOperation("FadeOut", [this] { FadeOut(); });
}

void Gameplay_Ui_Manager::OnStarted() {
  if (timer_img) {
    Transform& t = timer_img->transform();
    if (t.ChildCount() > 1) timerFiller_img = t.Child(1)->gameObject().Get<Image>();
    if (!timerFiller_img)
      Log::Warning("Gameplay_Ui_Manager: the timer widget has no filler image as child 1");
  }
  FadeScreen(true);
}

void Gameplay_Ui_Manager::FadeScreen(bool fadeOutToo) {
  FadeIn();
  // The delay counts from the start of the fade-in: at normal game speed 0.2 of the 0.5 seconds go
  // to fading in.
  if (fadeOutToo) CallLater("FadeOut", kHoldSeconds);
}

void Gameplay_Ui_Manager::FadeIn() {
  if (fadeImg) fadeImg->CrossFadeAlpha(1, kFadeInSeconds, true);
}

void Gameplay_Ui_Manager::FadeOut() {
  if (fadeImg) fadeImg->CrossFadeAlpha(0, kFadeOutSeconds, true);
}

void Gameplay_Ui_Manager::LevelEnded([[maybe_unused]] bool success, int totalScore) {
  GlobalData::Coins += totalScore;
  Log::Info("Score : " + std::to_string(totalScore));
  // A zero score still reaches the balance and the log, but shows no tag.
  if (farePopup && totalScore > 0) farePopup->Show(totalScore);
}

void Gameplay_Ui_Manager::ShowTimer(bool on) {
  if (timer_img) timer_img->gameObject().SetActive(on);
}

void Gameplay_Ui_Manager::SetTimerSeconds(int seconds) {
  if (!timer_img) return;
  if (Label* text = timer_img->gameObject().FindInChildren<Label>(true))
    text->SetText(std::to_string(seconds));
}

}  // namespace ff
