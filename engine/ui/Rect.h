#pragma once
#include "engine/core/Vec3.h"

namespace ff {

// An axis-aligned rectangle: x, y of the top-left corner, y growing downwards.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}

  constexpr float Right() const { return x + w; }
  constexpr float Bottom() const { return y + h; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  // Edges are inclusive on the top-left and exclusive on the bottom-right, so touching rectangles share no
  // point.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr Rect Scaled(float s) const { return {x * s, y * s, w * s, h * s}; }
  // The overlap of two rectangles; empty (zero size) when they do not meet.
  static Rect Intersect(const Rect& a, const Rect& b) {
    float l = a.x > b.x ? a.x : b.x, t = a.y > b.y ? a.y : b.y;
    float r = a.Right() < b.Right() ? a.Right() : b.Right(),
          bo = a.Bottom() < b.Bottom() ? a.Bottom() : b.Bottom();
    if (r <= l || bo <= t) return {l, t, 0, 0};
    return {l, t, r - l, bo - t};
  }
  constexpr bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

}  // namespace ff
