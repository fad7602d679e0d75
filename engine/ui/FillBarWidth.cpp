/*
 * Maps fill linearly to bar width: minWidth 20, fullWidth 120 and fill 0.5 give 70.
 */
#include "engine/ui/FillBarWidth.h"

#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace ff {

void FillBarWidth::Follow() {
  if (!source || !bar) return;
  Vec2 size = bar->Size();
  size.x = minWidth + (fullWidth - minWidth) * source->FillAmount();
  bar->SetActualSize(size);
}

}  // namespace ff
