/*
 * Builds a square checker texture from two colours packed with red in the highest byte.
 */
#include "engine/render/Texture.h"

namespace ff {

std::shared_ptr<Texture> Texture::Checker(int size, int cells, uint32_t a, uint32_t b) {
  auto t = std::make_shared<Texture>();
  t->name = "checker";
  if (size <= 0) return t;
  if (cells <= 0) cells = 1;
  t->width = t->height = size;
  t->pixels.resize(size_t(size) * size * 4);
  // Kept at 1 or more because it is a divisor below. A remainder adds a narrower cell: size 10
  // with 3 cells gives widths 3, 3, 3, 1.
  int cell = size / cells > 0 ? size / cells : 1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint32_t c = ((x / cell + y / cell) % 2) ? b : a;
      uint8_t* p = &t->pixels[(size_t(y) * size + x) * 4];
      p[0] = uint8_t(c >> 24), p[1] = uint8_t(c >> 16), p[2] = uint8_t(c >> 8), p[3] = uint8_t(c);
    }
  t->version = 1;
  return t;
}

}  // namespace ff
