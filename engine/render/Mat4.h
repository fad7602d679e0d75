#pragma once
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace ff {

// 4x4 float matrix, column-major (m[column * 4 + row]), the layout OpenGL reads. Points are column vectors:
// a transform applied to p is M * p.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }
  // Translation * rotation * scale.
  static Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
  // Right-handed view matrix looking down the camera's forward axis; our world has z forward, so the view
  // maps the camera's +z to -z in eye space.
  static Mat4 View(const Vec3& eye, const Quat& rotation);
  // OpenGL clip space (z in [-1, 1]); fovY in degrees.
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
  static Mat4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;
  // Projects p, returning x, y, z after the divide by w; w is written to outW when given.
  Vec3 Project(const Vec3& p, float* outW = nullptr) const;
};

}  // namespace ff
