#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Image;
class UIRect;

// Shows an image's fill amount as the width of a rounded bar, from minWidth to fullWidth, so the bar keeps
// its round ends (a fill cut out of a stretched rounded picture would taper). Follows the fill after every
// frame.
class FillBarWidth : public Component {
  FF_COMPONENT(FillBarWidth)
 public:
  Ref<Image> source;
  Ref<UIRect> bar;
  float minWidth = 0;
  float fullWidth = 0;

  void Follow();

 protected:
  void OnEnabled() override { Follow(); }
  void OnLateFrame() override { Follow(); }
};

}  // namespace ff
