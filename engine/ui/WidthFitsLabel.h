#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;

// Keeps a panel as wide as the one-line text it holds: the label's measured width plus `padding`, never
// narrower than `minWidth`. The panel grows away from its pivot, so a widget pinned to the right edge grows
// to the left as a balance gains digits.
class WidthFitsLabel : public Component {
  FF_COMPONENT(WidthFitsLabel)
 public:
  Ref<Label> label;
  float padding = 0;   // reference pixels beside the text: icon, margins
  float minWidth = 0;  // reference pixels

  // Resizes the panel (and the label's box) for the label's current text now.
  void Fit();

 protected:
  void OnStarted() override { Fit(); }
  void OnLateFrame() override { Fit(); }
};

}  // namespace ff
