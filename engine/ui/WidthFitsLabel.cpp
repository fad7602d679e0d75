/*
 * Runs on start and in each late frame, deriving the widths of the panel and the label's box from
 * the text's measured width.
 */
#include "engine/ui/WidthFitsLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"

namespace ff {

void WidthFitsLabel::Fit() {
  UIRect* panel = gameObject().Get<UIRect>();
  if (!label || !panel) return;
  UIRect* box = label->gameObject().Get<UIRect>();
  // Measured as drawn, at the size the label is drawn at.
  const float measured = label->wrap ? label->LayoutAt(0).Width() : label->Layout().Width();
  float text = std::ceil(measured) + 4;
  float width = std::max(minWidth, text + padding);
  // With padding 40, text 104 and minWidth 200 the panel is 200 and the box 160.
  if (box && box->Size().x != width - padding) box->SetSize({width - padding, box->Size().y});
  if (panel->Size().x != width) panel->SetSize({width, panel->Size().y});
}

}  // namespace ff
