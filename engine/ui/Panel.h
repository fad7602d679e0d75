#pragma once
#include "engine/ui/Image.h"

namespace ff {

// A background image that groups other elements; the same as an Image, named for what it is in a screen.
class Panel : public Image {
  FF_COMPONENT(Panel)
};

}  // namespace ff
