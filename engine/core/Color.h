/*
 * A float colour value with constants, byte and hex construction, exact comparison and blending.
 * Constructors store channels unclamped, so the range is up to the caller.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace ff {

// RGBA colour with float channels in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 255 maps to exactly 1, and 128 to about 0.502.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // Parses "#rrggbb" or "#rrggbbaa" (the hash is optional).
  static std::optional<Color> FromHex(std::string_view hex);

  // Exact float comparison: colours computed by different routes may differ in the last bits.
  constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  // Alpha is blended like the other channels, without weighting them by it.
  static Color Lerp(const Color& x, const Color& y, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

}  // namespace ff
