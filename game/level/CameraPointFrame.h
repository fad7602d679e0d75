#pragma once
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace ff {

// Holds a vehicle's camera points in the frame of the camera's parent: the taxi compares the points' local
// positions with the main camera's local position, and the camera hangs under the camera rig. When it starts
// it takes the scene rig's offset and look height and re-places the points so that each keeps its place
// beside the vehicle (`carPositions`, in the vehicle's frame).
class CameraPointFrame : public Component {
  FF_COMPONENT(CameraPointFrame)
 public:
  std::vector<Vec3> carPositions;  // one per child, in the vehicle root's frame
  Vec3 rigOffset{0, 2.6f, -6.0f};
  float rigLookHeight = 1.0f;

  // Puts this object at the rig's resting pose behind the vehicle and the children at carPositions.
  void Arrange();

 protected:
  void OnStarted() override;
};

}  // namespace ff
