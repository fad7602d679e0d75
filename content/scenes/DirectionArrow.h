#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ff {

class GameObject;
class Transform;

// The direction arrow under the level camera: a thick arrow floating just above the taxi in the view, its
// point raised toward the camera so it reads as an arrow whichever way it turns, in unlit colours that stay
// bright by night. The taxi's controller aims and shows it; it starts hidden.
class DirectionArrow {
 public:
  struct Look {
    Vec3 position{0, 0.3f, 5.0f};  // in the camera's frame: below the ride timer, above the taxi's roof
    float size = 0.9f;             // length of the arrow in metres
    float tiltDegrees = 30;        // point raised toward the camera
    Color top = Color::FromBytes(255, 202, 40);
    Color side = Color::FromBytes(191, 54, 12);
  };
  // The "arrow" entry of a data file (guide.json); absent fields keep the defaults above.
  static Look LoadLook(const std::string& path);
  // Makes the arrow as the next child of `camera`.
  static GameObject* Build(Transform& camera, const Look& look);
};

}  // namespace ff
