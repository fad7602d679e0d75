/*
 * Places the usable children cell by cell and can then set this element's height from the number
 * placed. The column count comes first, because cell positions and row count both divide by it.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIRect.h"

namespace ff {

int GridLayout::ColumnCount() const {
  if (columns > 0) return columns;
  UIRect* self = gameObject().Get<UIRect>();
  float width = self ? self->Size().x : 0;
  float step = cellSize.x + spacing.x;
  if (step <= 0) return 1;
  // Width 900, cells 200, spacing 20, no padding: floor(920 / 220) = 4, as the last column needs
  // no gap after it.
  return std::max(1, static_cast<int>(std::floor((width - padding.x + spacing.x) / step)));
}

void GridLayout::Arrange() {
  int cols = ColumnCount();
  int i = 0;
  for (Transform* child : transform().Children()) {
    GameObject& g = child->gameObject();
    if (!g.IsActiveSelf() || g.IsDestroyPending()) continue;
    UIRect* r = g.Get<UIRect>();
    if (!r) continue;
    int col = i % cols, row = i / cols;
    r->anchorMin = r->anchorMax = {0, 0};
    r->sizeDelta = cellSize;
    r->SetPosition({padding.x + col * (cellSize.x + spacing.x) + cellSize.x * r->pivot.x,
                    padding.y + row * (cellSize.y + spacing.y) + cellSize.y * r->pivot.y});
    ++i;
  }
  if (fitHeight)
    if (UIRect* self = gameObject().Get<UIRect>()) {
      // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows.
      int rows = (i + cols - 1) / cols;
      float h = 2 * padding.y + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
      self->SetActualSize({self->Size().x, h});
    }
}

}  // namespace ff
