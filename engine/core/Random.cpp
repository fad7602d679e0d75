/*
 * Produces pseudo-random numbers from one 128-bit state shared by all callers. Seed spreads a
 * 64-bit seed over that state, and NextBits advances it. Both Range forms and Value draw through
 * NextBits, so the order of calls decides which number each caller gets.
 */
#include "engine/core/Random.h"

namespace ff {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
  uint64_t s = seed;
  state_[0] = SplitMix(s);
  state_[1] = SplitMix(s);
  // An all-zero state would make NextBits return zero forever.
  if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

uint64_t Random::NextBits() {
  // xorshift128+
  uint64_t s1 = state_[0];
  const uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return state_[1] + s0;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Subtracting in 64 bits keeps a span such as INT_MIN to INT_MAX from overflowing int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection sampling keeps the draw uniform.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = NextBits();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // 24 random bits mapped onto [0, 1] inclusive.
  return static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float maxInclusive) {
  if (maxInclusive <= min) return min;
  return min + (maxInclusive - min) * Value();
}

}  // namespace ff
