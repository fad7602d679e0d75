#pragma once
#include "engine/scene/Component.h"

namespace ff {

// The place of a 3D view in a screen (a model turning on a stand, a character portrait): a UIRect that the
// layout sizes and anchors like any widget, which a scene builder fills with a camera's picture or a model
// placed over it. It draws nothing itself.
class ViewSlot : public Component {
  FF_COMPONENT(ViewSlot)
};

}  // namespace ff
