#pragma once
#include <algorithm>
#include <cmath>

namespace ff::Mathf {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Epsilon = 1e-6f;

inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

// Moves current toward target by at most maxDelta, never overshooting.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Wraps an angle in degrees into [0, 360).
inline float WrapAngle360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

// Signed shortest difference target - current in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = WrapAngle360(target - current);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Interpolates between two angles along the shorter arc; t is clamped to [0, 1].
inline float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

inline int FloorToInt(float v) {
  return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
  return static_cast<int>(std::ceil(v));
}

// Rounds to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3).
inline int RoundHalfAwayToInt(float v) {
  return static_cast<int>(std::round(v));
}

inline bool Approximately(float a, float b, float eps = 1e-5f) {
  return std::fabs(a - b) <= eps * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace ff::Mathf
