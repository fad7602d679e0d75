/*
 * Shrinks a label's font so its plain text fits the width of its box, and returns to the built
 * size when the text fits again.
 */
#include "content/scenes/FontFitsWidth.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ff {

void FontFitsWidth::Fit() {
  Label* label = gameObject().Get<Label>();
  UIRect* box = gameObject().Get<UIRect>();
  if (!label || !box) return;
  if (!measured_) {
    // Kept once, so repeated fits do not compound the shrinking.
    builtSize_ = label->fontSize;
    measured_ = true;
  }
  const std::string text = label->PlainText();
  if (text == fitted_) return;
  fitted_ = text;
  const TextMeasurer& m = UISystem::Of(gameObject().engine()).Measurer();
  const float room = box->Size().x;
  const float width = m.Measure(text, builtSize_, label->bold).x;
  float size = builtSize_;
  // With size 40, room 200 and width 250 this gives 32, unless minScale sets a higher floor.
  if (width > room && width > 0) size = std::max(builtSize_ * minScale, builtSize_ * room / width);
  label->fontSize = size;
}

}  // namespace ff
