/*
 * Paints the icon into an RGBA buffer in layers: a rounded tile with a gradient, a sloping road
 * band, then a pin from the menu art. Edges are smoothed by turning a signed distance in pixels
 * into coverage, and each layer is blended over the last, so the order of drawing decides what is
 * on top.
 */
#include "content/art/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "content/art/MenuArt.h"
#include "content/art/PaintCanvas.h"
#include "engine/ui/Sprite.h"

namespace ff {
namespace {

// Distance from (x, y) to a rounded square of half-size h and corner radius r centred at c (negative
// inside).
float RoundedSquare(float x, float y, float c, float h, float r) {
  // qx and qy measure how far the point lies past the straight part of each side. Outside a corner
  // both are positive and their length gives the round edge.
  float qx = std::fabs(x - c) - (h - r), qy = std::fabs(y - c) - (h - r);
  float outside = PaintCanvas::Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Blends one pixel with straight, not premultiplied, alpha. The colour is divided by the resulting
// alpha, and the check for zero avoids a division by zero where both are transparent.
void Over(std::vector<uint8_t>& dst, size_t i, const float src[4]) {
  float a = src[3], da = dst[i + 3] / 255.0f;
  float outA = a + da * (1 - a);
  for (int k = 0; k < 3; ++k) {
    float d = dst[i + k] / 255.0f;
    float v = outA > 0 ? (src[k] * a + d * da * (1 - a)) / outA : 0;
    dst[i + k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  }
  dst[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(outA, 0.0f, 1.0f) * 255));
}

}  // namespace

std::vector<uint8_t> AppIcon::Draw(int size) {
  if (size < kMinSize || size > kMaxSize) return {};
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
  const float c = size / 2.0f, half = size * 0.47f, corner = size * 0.2f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = RoundedSquare(x + 0.5f, y + 0.5f, c, half, corner);
      // Half a pixel either side of the edge goes from full to no coverage: d = 0.25 gives 0.25.
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cover <= 0) continue;
      // Meadow green at the top to teal at the bottom, with a sand road band across.
      float t = static_cast<float>(y) / size;
      float grass[4] = {0.36f - 0.2f * t, 0.74f - 0.1f * t, 0.35f + 0.25f * t, cover};
      size_t i = (static_cast<size_t>(y) * size + x) * 4;
      Over(px, i, grass);
      float road = std::fabs((y - size * 0.78f) + (x - c) * 0.18f) - size * 0.06f;
      // Multiplied by the tile's coverage so that the band ends at the rounded edge.
      float roadCover = std::clamp(0.5f - road, 0.0f, 1.0f) * cover;
      float sand[4] = {0.93f, 0.82f, 0.55f, roadCover};
      if (roadCover > 0) Over(px, i, sand);
    }
  // The pin of the progress map in taxi yellow.
  const int pinWidth = static_cast<int>(size * 0.56f);
  auto pin = MenuArt::MarkerPin("icon-pin", pinWidth, Color(1.0f, 0.78f, 0.12f), false);
  if (!pin || !pin->PixelsValid()) return {};
  // Centred, then raised by a twentieth of the size, but never above the top row.
  const int ox = (size - pin->width) / 2, oy = std::max(0, (size - pin->height) / 2 - size / 20);
  for (int y = 0; y < pin->height && oy + y < size; ++y)
    for (int x = 0; x < pin->width && ox + x < size; ++x) {
      const uint8_t* s = &pin->pixels[(static_cast<size_t>(y) * pin->width + x) * 4];
      float src[4] = {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f};
      if (src[3] > 0) Over(px, (static_cast<size_t>(oy + y) * size + ox + x) * 4, src);
    }
  return px;
}

}  // namespace ff
