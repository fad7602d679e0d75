#pragma once
#include "engine/core/Vec3.h"

namespace ff {

// Unit quaternion rotation. Euler angles are in degrees and applied roll (z), then pitch (x), then yaw (y,
// about the vertical axis); a positive yaw turns the forward axis (+z) toward the right (+x).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat AngleAxis(float degrees, const Vec3& axis);
  static Quat Euler(float pitchX, float yawY, float rollZ);
  static Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Rotation whose forward axis points along forward and whose up axis is as close to up as possible.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
  static Quat FromToRotation(const Vec3& from, const Vec3& to);
  static Quat Slerp(const Quat& a, const Quat& b, float t);
  static Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
  // Normalised linear interpolation along the shorter way.
  static Quat Lerp(const Quat& a, const Quat& b, float t);
  static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
  static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(const Quat& a, const Quat& b);

  Quat operator*(const Quat& o) const;
  Vec3 operator*(const Vec3& v) const;
  bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  // Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const;

  Vec3 Forward() const { return *this * Vec3::Forward(); }
  Vec3 Right() const { return *this * Vec3::Right(); }
  Vec3 Up() const { return *this * Vec3::Up(); }
};

}  // namespace ff
