#pragma once
#include "engine/core/Color.h"
#include "engine/render/Mat4.h"
#include "engine/scene/Component.h"

namespace ff {

// A perspective camera looking along its object's forward axis (+z), up = the object's up.
class Camera : public Component {
  FF_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color clearColor = Color::FromBytes(49, 77, 121);  // used when the scene has no sky material
  bool isMain = false;                               // marks the main camera besides the "MainCamera" tag

  // The camera that draws the scene: the first active enabled camera tagged "MainCamera" or flagged isMain,
  // else the first active enabled camera; nullptr when there is none.
  static Camera* Main();

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  // World point to window pixels (origin top-left, y down); false for a point behind the camera.
  bool WorldToScreen(const Vec3& world, int width, int height, Vec2& out) const;
};

}  // namespace ff
