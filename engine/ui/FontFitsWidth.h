#pragma once
#include <string>

#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace ff {

// Keeps a label inside its box: when a one-line text is wider than the box, or a wrapping text's lines are
// higher than it, the font is made smaller (down to minScale of the size it was built with), so a long
// name or caption still reads whole. Measured at the size the label is drawn at, again whenever the text, the
// scale or the box changes.
class FontFitsWidth : public Component {
  FF_COMPONENT(FontFitsWidth)
 public:
  float minScale = 0.45f;

  void Fit();

 protected:
  void OnStarted() override { Fit(); }
  void OnLateFrame() override { Fit(); }

 private:
  float builtSize_ = 0;
  std::string fitted_;
  float fittedScale_ = 0;
  Vec2 fittedArea_{-1, -1};
  bool measured_ = false;
};

}  // namespace ff
