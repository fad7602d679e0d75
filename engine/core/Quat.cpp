/*
 * Builds, combines and blends rotations as unit quaternions. Euler multiplies AngleAxis turns,
 * while LookRotation derives three perpendicular axes and lets FromBasis convert them. Since q and
 * -q are the same rotation, the blending and angle methods correct for the sign of the dot product
 * and so work along the shorter arc.
 */
#include "engine/core/Quat.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace ff {

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float pitchX, float yawY, float rollZ) {
  // The rightmost factor acts first, so the order of this product fixes the Euler convention that
  // EulerAngles inverts.
  return AngleAxis(yawY, Vec3::Up()) * AngleAxis(pitchX, Vec3::Right()) * AngleAxis(rollZ, Vec3::Forward());
}

// Each branch solves first for a component that is surely not small, as s is four times it and
// divides the others. A half turn about y has trace -1 and m11 = 1, so s = 4 and the result is (0,
// 1, 0, 0).
static Quat FromBasis(const Vec3& xa, const Vec3& ya, const Vec3& za) {
  // Columns of the rotation matrix are the rotated axes.
  float m00 = xa.x, m01 = ya.x, m02 = za.x;
  float m10 = xa.y, m11 = ya.y, m12 = za.y;
  float m20 = xa.z, m21 = ya.z, m22 = za.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return Identity();
  Vec3 r = Vec3::Cross(up, f);
  if (r.SqrLength() < 1e-12f) {
    // Forward parallel to up: pick any perpendicular right axis.
    r = Vec3::Cross(std::fabs(f.y) < 0.99f ? Vec3::Up() : Vec3::Forward(), f);
  }
  // Normalised before the next cross product, so that u also has unit length.
  r = r.Normalized();
  Vec3 u = Vec3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  float d = Vec3::Dot(a, b);
  if (d > 0.999999f) return Identity();
  // For opposite vectors the cross product and 1 + d both vanish, so a half turn about any
  // perpendicular axis is used; Up replaces Right when a lies along x.
  if (d < -0.999999f) {
    Vec3 axis = Vec3::Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(a, b);
  // The cross product has length sin and 1 + d is 1 + cos of the angle, which normalise to the
  // half-angle sine and cosine: at 90 degrees, 1 and 1 become 0.707 each.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * inverse(q) into two cross products; it holds only for a unit quaternion.
Vec3 Quat::operator*(const Vec3& v) const {
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& b0, float t) {
  Quat b = b0;
  float cosom = Dot(a, b);
  if (cosom < 0) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // Nearly equal inputs make sinom approach zero, so linear weights replace the division.
  if (cosom > 0.9995f) {
    s0 = 1 - t;
    s1 = t;
  } else {
    float om = std::acos(cosom);
    float sinom = std::sin(om);
    s0 = std::sin((1 - t) * om) / sinom;
    s1 = std::sin(t * om) / sinom;
  }
  return Quat{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}
      .Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quat Quat::Lerp(const Quat& a, const Quat& b, float t) {
  t = Mathf::Clamp01(t);
  float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  return Quat{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
              a.w + (sign * b.w - a.w) * t}
      .Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  // Rounding can push the dot product past 1, where acos gives NaN.
  d = d > 1 ? 1 : d;
  return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Also keeps the division below away from zero. With 90 degrees to go and maxDegrees 30, t is
  // 1/3.
  if (angle < 1e-4f) return to;
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vec3 Quat::EulerAngles() const {
  // Matrix of q = yaw * pitch * roll; see Euler().
  float m02 = 2 * (x * z + y * w), m22 = 1 - 2 * (x * x + y * y);
  float m10 = 2 * (x * y + z * w), m11 = 1 - 2 * (x * x + z * z);
  float m12 = 2 * (y * z - x * w);
  float m00 = 1 - 2 * (y * y + z * z), m20 = 2 * (x * z - y * w);
  float sp = -m12;
  sp = sp > 1 ? 1 : (sp < -1 ? -1 : sp);
  float pitch = std::asin(sp);
  float yaw, roll;
  // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis, so roll is set
  // to 0 and yaw carries both: Euler(90, 50, 20) reads back as pitch 90, yaw 30, roll 0.
  if (std::fabs(sp) < 0.9999f) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    yaw = std::atan2(-m20, m00);
    roll = 0;
  }
  return {Mathf::WrapAngle360(pitch * Mathf::Rad2Deg), Mathf::WrapAngle360(yaw * Mathf::Rad2Deg),
          Mathf::WrapAngle360(roll * Mathf::Rad2Deg)};
}

}  // namespace ff
