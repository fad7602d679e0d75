/*
 * Sizes a panel to its label's text, but not below minWidth, and gives the label's box the panel's
 * width less the padding.
 */
#include "content/scenes/WidthFitsLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ff {

void WidthFitsLabel::Fit() {
  UIRect* panel = gameObject().Get<UIRect>();
  if (!label || !panel) return;
  UIRect* box = label->gameObject().Get<UIRect>();
  const TextMeasurer& m = UISystem::Of(gameObject().engine()).Measurer();
  // With minWidth 200 and padding 40, a text 250.3 wide counts as 251 + 4 = 255, so the panel
  // becomes 295 and the box 255.
  float text = std::ceil(m.Measure(label->PlainText(), label->fontSize, label->bold).x) + 4;
  float width = std::max(minWidth, text + padding);
  // Sizes are written only when they differ, so repeated calls with an unchanged text leave both
  // rects alone.
  if (box && box->Size().x != width - padding) box->SetSize({width - padding, box->Size().y});
  if (panel->Size().x != width) panel->SetSize({width, panel->Size().y});
}

}  // namespace ff
