/*
 * Formats a vector as text with two decimals, such as (1.00, -2.50, 0.00).
 */
#include "engine/core/Vec3.h"

#include <cstdio>

namespace ff {

std::string Vec3::ToString() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
  return buf;
}

}  // namespace ff
