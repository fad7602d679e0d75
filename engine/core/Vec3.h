/*
 * Plain float vectors whose arithmetic returns new values, with only the compound operators
 * changing the vector they are called on. Most operations are constexpr, so directions and offsets
 * can be compile-time constants; those that need a square root are not. Nothing here checks for
 * NaN or for division by zero, but Normalized and MoveTowards test the length before they divide
 * by it.
 */
#pragma once
#include <cmath>
#include <string>

namespace ff {

// World axes: x to the right, y up, z forward.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Left() { return {-1, 0, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Exact comparison of each component, with no tolerance: results of different calculations that
  // should meet at one point may still compare unequal.
  constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Avoids the square root; compare it with a squared distance, so 25 for a limit of 5.
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float l = Length();
    // A vector too short to have a usable direction gives zero rather than a division by almost
    // nothing, so callers can't count on unit length.
    return l > 1e-9f ? *this / l : Vec3{};
  }

  static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    // The order of the arguments sets the sign: Right x Up gives (0, 0, 1), Forward, and Up x
    // Right gives Back.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
  static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    // Clamping keeps the result between a and b: t = 1.5 gives b, where LerpUnclamped would go
    // half the distance past it.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  static constexpr Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
  // Moves current toward target by at most maxDistance, never overshooting.
  static Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 d = target - current;
    float len = d.Length();
    // Returning target itself lets callers test for arrival with ==, and the second test keeps a
    // zero length out of the division below. From x = 0 to x = 10, a step of 3 gives 3 and a step
    // of 12 gives exactly 10.
    if (len <= maxDistance || len < 1e-9f) return target;
    return current + d / len * maxDistance;
  }

  std::string ToString() const;
};

inline constexpr Vec3 operator*(float s, const Vec3& v) {
  return v * s;
}

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  float Length() const { return std::sqrt(x * x + y * y); }
};

}  // namespace ff
