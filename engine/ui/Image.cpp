/*
 * Holds an image's fill and opacity in [0, 1] and runs its fade: CrossFadeAlpha records start,
 * target and clock, and OnFrame advances it through StepFade until the target is reached or
 * SetOpacity cancels it.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIRect.h"

namespace ff {

namespace {
float Clamp01OrZero(float v) {
  // NaN fails the comparison and becomes 0, like minus infinity; plus infinity becomes 1.
  if (!std::isfinite(v)) return v > 0 ? 1.0f : 0.0f;
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
}  // namespace

void Image::SetFillAmount(float amount) {
  fillAmount_ = Clamp01OrZero(amount);
}

void Image::SetOpacity(float a) {
  opacity_ = Clamp01OrZero(a);
  fading_ = false;
}

void Image::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
  target = Clamp01OrZero(target);
  // Negated so that a NaN duration also lands here; StepFade then divides by a positive duration.
  if (!(duration > 0)) {
    opacity_ = target;
    fading_ = false;
    return;
  }
  fadeFrom_ = opacity_;
  fadeTo_ = target;
  fadeDuration_ = duration;
  fadeElapsed_ = 0;
  fadeUnscaled_ = ignoreTimeScale;
  fading_ = true;
}

void Image::StepFade(float scaledDt, float unscaledDt) {
  if (!fading_) return;
  fadeElapsed_ += fadeUnscaled_ ? unscaledDt : scaledDt;
  float t = fadeElapsed_ / fadeDuration_;
  // A long frame may pass the end, so the exact target is stored.
  if (t >= 1) {
    opacity_ = fadeTo_;
    fading_ = false;
    return;
  }
  opacity_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
}

void Image::OnFrame() {
  StepFade(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

void Image::SetNativeSize() {
  if (!sprite) return;
  if (UIRect* r = gameObject().Get<UIRect>())
    r->SetActualSize({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

Color Image::EffectiveColor() const {
  Color c = color;
  c.a *= opacity_;
  return c;
}

}  // namespace ff
