#include "engine/ui/FontFitsWidth.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ff {

void FontFitsWidth::Fit() {
  Label* label = gameObject().Get<Label>();
  UIRect* box = gameObject().Get<UIRect>();
  if (!label || !box) return;
  if (!measured_) {
    builtSize_ = label->fontSize;
    measured_ = true;
  }
  const std::string text = label->PlainText();
  const float scale = label->DrawScale();
  const Vec2 area = box->Size();
  if (text == fitted_ && scale == fittedScale_ && area.x == fittedArea_.x && area.y == fittedArea_.y) return;
  fitted_ = text;
  fittedScale_ = scale;
  fittedArea_ = area;
  // Measured as drawn: at the size the label is drawn at, run by run.
  const TextMeasurer& m = UISystem::Of(gameObject().engine()).Measurer();
  const std::vector<TextRun>& runs = label->Runs();
  // One line: its width against the box's width. Wrapping: the height of its lines against the box's height.
  const float room = label->wrap ? area.y : area.x;
  auto extent = [&](float size) {
    TextLayout lines = TextLayout::Build(runs, size, label->bold, label->wrap ? area.x : 0, m, scale);
    return label->wrap ? lines.Height() : lines.Width();
  };
  const float smallest = builtSize_ * minScale;
  float size = builtSize_;
  // Text does not shrink exactly in step with the size at whole pixel sizes: shrink until it fits.
  for (int tries = 0; tries < 12 && size > smallest; ++tries) {
    const float e = extent(size);
    if (e <= room || e <= 0) break;
    size = std::max(smallest, std::min(size * (label->wrap ? 0.96f : room / e), size - 0.5f / scale));
  }
  label->fontSize = size;
}

}  // namespace ff
