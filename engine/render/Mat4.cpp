/*
 * Builds the matrices that take points through world, eye and clip space, and applies them. The
 * product a * b applies b first, so a full chain reads projection * view * model. View,
 * Perspective and Ortho start from the identity a new Mat4 holds and write just the entries they
 * need, which is why Perspective has to clear m[15] itself.
 */
#include "engine/render/Mat4.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace ff {

Mat4 Mat4::TRS(const Vec3& p, const Quat& q, const Vec3& s) {
  Vec3 xa = q * Vec3(s.x, 0, 0);
  Vec3 ya = q * Vec3(0, s.y, 0);
  Vec3 za = q * Vec3(0, 0, s.z);
  Mat4 r;
  r.m[0] = xa.x, r.m[1] = xa.y, r.m[2] = xa.z, r.m[3] = 0;
  r.m[4] = ya.x, r.m[5] = ya.y, r.m[6] = ya.z, r.m[7] = 0;
  r.m[8] = za.x, r.m[9] = za.y, r.m[10] = za.z, r.m[11] = 0;
  r.m[12] = p.x, r.m[13] = p.y, r.m[14] = p.z, r.m[15] = 1;
  return r;
}

Mat4 Mat4::View(const Vec3& eye, const Quat& rotation) {
  Quat inv = rotation.Inverse();
  Vec3 xa = inv * Vec3(1, 0, 0);
  Vec3 ya = inv * Vec3(0, 1, 0);
  Vec3 za = inv * Vec3(0, 0, 1);
  // Rows of the inverse rotation; the third row is negated so that forward (+z) becomes eye-space -z.
  Mat4 r;
  r.at(0, 0) = xa.x, r.at(0, 1) = ya.x, r.at(0, 2) = za.x;
  r.at(1, 0) = xa.y, r.at(1, 1) = ya.y, r.at(1, 2) = za.y;
  r.at(2, 0) = -xa.z, r.at(2, 1) = -ya.z, r.at(2, 2) = -za.z;
  // The translation is the rotated eye negated, which sends the eye to the origin.
  // TransformDirection ignores the fourth column, so it can be used before that column is filled.
  Vec3 t = r.TransformDirection(eye);
  r.at(0, 3) = -t.x, r.at(1, 3) = -t.y, r.at(2, 3) = -t.z;
  return r;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
  Mat4 r;
  r.m[0] = t / aspect;
  r.m[5] = t;
  r.m[10] = (f + n) / (n - f);
  // Puts the negated eye-space z into w, so w is positive for points in front of the camera;
  // Camera::WorldToScreen rejects points by this sign.
  r.m[11] = -1;
  r.m[14] = 2 * f * n / (n - f);
  r.m[15] = 0;
  return r;
}

Mat4 Mat4::Ortho(float l, float rt, float b, float t, float n, float f) {
  Mat4 r;
  r.m[0] = 2 / (rt - l);
  r.m[5] = 2 / (t - b);
  r.m[10] = -2 / (f - n);
  r.m[12] = -(rt + l) / (rt - l);
  r.m[13] = -(t + b) / (t - b);
  r.m[14] = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rw = 0; rw < 4; ++rw) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rw, k) * o.at(k, c);
      r.at(rw, c) = s;
    }
  return r;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::TransformDirection(const Vec3& d) const {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Vec3 Mat4::Project(const Vec3& p, float* outW) const {
  Vec3 v = TransformPoint(p);
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  if (outW) *outW = w;
  // Dividing by a w this close to zero would blow up, so the undivided point comes back; a caller
  // can detect it through outW.
  if (std::fabs(w) < 1e-12f) return v;
  return v / w;
}

}  // namespace ff
