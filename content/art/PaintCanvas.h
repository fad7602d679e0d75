#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/ui/Sprite.h"

namespace ff {

// An RGBA float canvas for procedural pictures: shapes given by signed distance functions (negative inside)
// are blended "over" what is there, with soft anti-aliased edges.
class PaintCanvas {
 public:
  PaintCanvas(int w, int h)
      : w_(std::max(1, w)), h_(std::max(1, h)), px_(static_cast<size_t>(w_) * h_ * 4, 0.0f) {}
  int W() const { return w_; }
  int H() const { return h_; }

  // Paints colour c with coverage from the distance, over the box [x0, x1) x [y0, y1).
  template <class Dist>
  void Shape(const Color& c, Dist dist, float x0, float y0, float x1, float y1, float soft = 1.0f) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
        iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x1))),
        iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        float d = dist(x + 0.5f, y + 0.5f);
        float cover = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
        if (cover > 0) Blend(x, y, c, cover * c.a);
      }
  }
  template <class Dist>
  void Shape(const Color& c, Dist dist, float soft = 1.0f) {
    Shape(c, dist, 0, 0, static_cast<float>(w_), static_cast<float>(h_), soft);
  }
  // Takes the shape out of what is painted (a hole), with the same soft edge.
  template <class Dist>
  void Cut(Dist dist, float soft = 1.0f) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        float cover = std::clamp(0.5f - dist(x + 0.5f, y + 0.5f) / soft, 0.0f, 1.0f);
        if (cover > 0) px_[(static_cast<size_t>(y) * w_ + x) * 4 + 3] *= 1 - cover;
      }
  }
  void Disc(const Color& c, Vec2 p, float r, float soft = 1.0f) {
    Shape(
        c, [&](float x, float y) { return Length(x - p.x, y - p.y) - r; }, p.x - r - soft - 1,
        p.y - r - soft - 1, p.x + r + soft + 1, p.y + r + soft + 1, soft);
  }
  void Blend(int x, int y, const Color& c, float a) {
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    float outA = a + p[3] * (1 - a);
    if (outA <= 0) return;
    p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
    p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
    p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
    p[3] = outA;
  }
  // RGBA8, row by row from the top.
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); ++i)
      out[i] = static_cast<uint8_t>(std::lround(std::clamp(px_[i], 0.0f, 1.0f) * 255));
    return out;
  }
  std::shared_ptr<Sprite> ToSprite(const std::string& name) const {
    return Sprite::Make(name, w_, h_, Pixels());
  }

  // The length of (x, y): the painters' distances are a few thousand pixels at most, far from where
  // std::hypot's care for overflow matters, and they take it for every pixel.
  static float Length(float x, float y) { return std::sqrt(x * x + y * y); }
  static float SegmentDistance(float x, float y, Vec2 a, Vec2 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0;
    return Length(x - (a.x + t * dx), y - (a.y + t * dy));
  }
  // A box centred at (cx, cy) with half sizes hw, hh and corner radius r.
  static float BoxDistance(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
  }
  // An ellipse centred at c with radii r, turned by angle (radians); approximate outside, exact enough for
  // edges.
  static float EllipseDistance(float x, float y, Vec2 c, Vec2 r, float angle = 0) {
    float dx = x - c.x, dy = y - c.y;
    float cs = std::cos(angle), sn = std::sin(angle);
    float u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
    float k = Length(u / r.x, v / r.y);
    return (k - 1) * std::min(r.x, r.y);
  }
  // A triangle a, b, c (either winding).
  static float TriangleDistance(float x, float y, Vec2 a, Vec2 b, Vec2 c) {
    auto cross = [](Vec2 p, Vec2 q, float px, float py) {
      return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
    };
    float d1 = cross(a, b, x, y), d2 = cross(b, c, x, y), d3 = cross(c, a, x, y);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    float edge =
        std::min({SegmentDistance(x, y, a, b), SegmentDistance(x, y, b, c), SegmentDistance(x, y, c, a)});
    return (neg && pos) ? edge : -edge;
  }

 private:
  int w_, h_;
  std::vector<float> px_;
};

}  // namespace ff
