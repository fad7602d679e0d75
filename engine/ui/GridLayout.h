#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace ff {

// Places the active children (in sibling order) in rows of equal cells from the top-left corner of this
// element: cell i goes to column i % columns and row i / columns. Children are anchored to the top-left, get
// the cell's size and are centred in their cell. columns <= 0 fits as many columns as the width allows.
class GridLayout : public Component {
  FF_COMPONENT(GridLayout)
 public:
  Vec2 cellSize{200, 200};
  Vec2 spacing{20, 20};
  Vec2 padding{0, 0};  // left, top
  int columns = 0;
  // Grows or shrinks this element's height to hold every row.
  bool fitHeight = false;

  // Lays the children out now; the UI system also does it on every layout pass.
  void Arrange();
  int ColumnCount() const;
};

}  // namespace ff
