/*
 * Drives a loading bar whose progress lives in the slider image itself. OnEnabled starts the fill
 * and draws the first tip; OnLateFrame advances the bar, changes tips at the thresholds, then
 * clears filling, and its next run requests the scene.
 */
#include "game/menu/Loading.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/os/AppInfo.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/services/AdsManager_new.h"

namespace ff {

float Loading::FillStep() const {
  // With a fixed step of 0.02 and fillSpeed 50 this gives 0.01, so an empty bar needs about 90
  // frames to reach 0.9.
  return Time::FixedStep / 100.0f * fillSpeed;
}

void Loading::OnEnabled() {
  filling = true;
  if (versionTxt) versionTxt->SetText("v" + AppInfo::Version());
  const int tips = static_cast<int>(instructions.size());
  // Three consecutive tips follow from the first one drawn.
  insNumber = Random::Range(0, tips - 2);
  if (tips < 3)
    Log::Warning("Loading \"" + gameObject().Name() + "\" has " + std::to_string(tips) +
                 " tips; it needs three, missing ones show empty");
  ShowTip(insNumber);
  if (AdsManager_new::ins)
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(AdSize::MediumRectangle, AdPosition::BottomLeft);
}

void Loading::ShowTip(int index) {
  if (!instructText) return;
  const bool exists = index >= 0 && index < static_cast<int>(instructions.size());
  instructText->SetText(std::string(kTipPrefix) + (exists ? instructions[index] : std::string()));
}

void Loading::OnLateFrame() {
  if (isSceneLoading) return;
  if (!filling) {
    // Both banner sizes are hidden before the scene is requested; isSceneLoading then stops later
    // frames from requesting it again.
    if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::SimpleBanner);
    if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::MediumRectangle);
    isSceneLoading = true;
    gameObject().engine().LoadScene(SceneToLoad);
    return;
  }
  if (!loadingSlider) return;
  loadingSlider->SetFillAmount(loadingSlider->FillAmount() + FillStep());
  const float fill = loadingSlider->FillAmount();
  // Past 0.8 both conditions hold, so the third tip has to be written last to stay visible.
  if (fill >= kSecondTipAt) ShowTip(insNumber + 1);
  if (fill >= kThirdTipAt) ShowTip(insNumber + 2);
  if (fill >= kDoneAt) filling = false;
}

}  // namespace ff
