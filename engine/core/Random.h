#pragma once
#include <cstdint>

namespace ff {

// The engine's one random source. Integer ranges include min and exclude max; float ranges include both ends.
// The mapping from the generator to ranges is our own, so a seed gives the same draws on every platform.
class Random {
 public:
  static void Seed(uint64_t seed);
  static int Range(int min, int maxExclusive);
  static float Range(float min, float maxInclusive);
  // Uniform float in [0, 1].
  static float Value();
  static uint64_t NextBits();

 private:
  static inline uint64_t state_[2] = {0x9E3779B97F4A7C15ull, 0xD1B54A32D192ED03ull};
};

}  // namespace ff
