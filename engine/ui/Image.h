#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/FillMethod.h"
#include "engine/ui/Sprite.h"

namespace ff {

// A picture (or a plain colour when it has no sprite) filling its UIRect.
class Image : public Component {
  FF_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  FillMethod fillMethod = FillMethod::None;
  // Keeps the sprite's aspect ratio inside the rectangle (letterboxed, centred).
  bool preserveAspect = false;
  // A pointer over this image stops here: controls below it get nothing (modal backdrops).
  bool blocksPointer = false;

  void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }

  // Fill amount, kept in [0, 1]; used by the fill methods other than None.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  // Opacity multiplier on top of the colour's alpha; what CrossFadeAlpha animates.
  float Opacity() const { return opacity_; }
  void SetOpacity(float a);
  // Moves the opacity from its current value to target over duration seconds, of scaled time or, with
  // ignoreTimeScale, of real time (so it runs while the game is paused). A new fade replaces a running one;
  // a duration of 0 or less sets the target at once.
  void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);
  bool IsFading() const { return fading_; }
  // Advances a running fade; the image's frame update calls it with the frame's time.
  void StepFade(float scaledDt, float unscaledDt);

  // Resizes the element to the sprite's natural width and height (nothing without a sprite).
  void SetNativeSize();

  // Colour with alpha times opacity.
  Color EffectiveColor() const;

 protected:
  void OnFrame() override;

 private:
  float fillAmount_ = 1;
  float opacity_ = 1;
  bool fading_ = false;
  bool fadeUnscaled_ = false;
  float fadeFrom_ = 1, fadeTo_ = 1, fadeDuration_ = 0, fadeElapsed_ = 0;
};

}  // namespace ff
