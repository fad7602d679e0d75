#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace ff {

// A soft round shadow on the ground under the object, drawn by the renderer when the quality's shadows are
// on: a dark translucent ellipse of `size` (x across, z along the object's heading) at the object's
// position, `lift` metres above its base so it never fights with the ground.
class BlobShadow : public Component {
  FF_COMPONENT(BlobShadow)
 public:
  Vec3 size{2, 0, 4};
  float lift = 0.04f;
  float opacity = 0.35f;
};

}  // namespace ff
