#pragma once
#include <gtest/gtest.h>

#include "engine/core/Vec3.h"

namespace ff::testing {

// Expects two points or directions to agree in every axis within eps.
inline void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace ff::testing
