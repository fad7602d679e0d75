/*
 * Paints white shapes into RGBA pixels from signed distances, which are negative inside a shape
 * and positive outside. Each maker gives Paint a function evaluated at pixel centres, then sets
 * slice insets or ink bounds on the sprite it gets back.
 */
#include "engine/ui/SpriteMaker.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ff {

namespace {

float Length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// Spreads an edge over one pixel: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Coverage(float signedDistance) {
  return std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
}

// Measures to a box shrunk by r, then subtracts r, which rounds the corners. With half sizes of 10
// and r of 4, the centre gives -6 - 4 = -10.
float RoundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r) {
  float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Fills a sprite from a function giving (white coverage, shadow alpha) per pixel centre.
std::shared_ptr<Sprite> Paint(std::string name, int w, int h,
                              const std::function<void(float, float, float&, float&)>& f) {
  w = std::max(1, w);
  h = std::max(1, h);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float cover = 0, shadow = 0;
      f(x + 0.5f, y + 0.5f, cover, shadow);
      // White shape over a black shadow.
      float a = cover + shadow * (1 - cover);
      // Colour is stored unmultiplied by alpha, hence the division. Cover 0.5 over shadow 0.2
      // gives alpha 0.6 and brightness of about 0.83.
      float lum = a > 0 ? cover / a : 0;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(255 * lum));
      p[3] = static_cast<uint8_t>(std::lround(255 * a));
    }
  return Sprite::Make(std::move(name), w, h, std::move(px));
}

}  // namespace

std::shared_ptr<Sprite> SpriteMaker::RoundedRect(std::string name, int width, int height, int radius,
                                                 int shadow) {
  shadow = std::max(0, shadow);
  // The shadow widens the picture on every side while the box keeps its size: width 100 with
  // shadow 10 makes 120.
  int w = std::max(1, width) + 2 * shadow, h = std::max(1, height) + 2 * shadow;
  float hw = std::max(1, width) * 0.5f, hh = std::max(1, height) * 0.5f;
  float r = std::clamp(static_cast<float>(radius), 0.0f, std::min(hw, hh));
  float cx = w * 0.5f, cy = h * 0.5f;
  auto s = Paint(std::move(name), w, h, [&](float x, float y, float& cover, float& sh) {
    cover = Coverage(RoundedBoxDistance(x, y, cx, cy, hw, hh, r));
    if (shadow > 0) {
      float d = RoundedBoxDistance(x, y, cx, cy + shadow * 0.4f, hw, hh, r);
      // Fades from full at the shifted box's edge to nothing at a distance of shadow; halfway, t
      // is 0.5 and alpha 0.35 * 0.25.
      float t = std::clamp(1 - d / shadow, 0.0f, 1.0f);
      sh = 0.35f * t * t;
    }
  });
  int border = static_cast<int>(std::ceil(r)) + shadow;
  // Radius 12 with shadow 8 gives insets of 20, capped at half the shorter side so that opposite
  // insets never overlap.
  s->sliceLeft = s->sliceRight = s->sliceTop = s->sliceBottom = std::min(border, std::min(w, h) / 2);
  return s;
}

std::shared_ptr<Sprite> SpriteMaker::Circle(std::string name, int diameter) {
  int d = std::max(1, diameter);
  float c = d * 0.5f;
  auto s = Paint(std::move(name), d, d,
                 [&](float x, float y, float& cover, float&) { cover = Coverage(Length(x - c, y - c) - c); });
  s->ink = Sprite::Ink::Disc;
  return s;
}

std::shared_ptr<Sprite> SpriteMaker::Ring(std::string name, int diameter, int thickness) {
  int d = std::max(1, diameter);
  float c = d * 0.5f;
  float th = std::clamp(static_cast<float>(thickness), 1.0f, c);
  // The line is a band around its middle radius: diameter 100 and thickness 10 give a middle of
  // 45, covering radii 40 to 50.
  float mid = c - th * 0.5f;
  auto s = Paint(std::move(name), d, d, [&](float x, float y, float& cover, float&) {
    cover = Coverage(std::fabs(Length(x - c, y - c) - mid) - th * 0.5f);
  });
  // Coverage starts half a texel inside the line's inner edge.
  s->ink = Sprite::Ink::Ring;
  // For that same ring the hole is 39.5 / 50 = 0.79; a line reaching the centre gives 0.
  s->inkHole = std::max(0.0f, (c - th - 0.5f) / c);
  return s;
}

}  // namespace ff
