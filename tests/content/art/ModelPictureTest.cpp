#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/art/ModelPicture.h"

namespace ff {
namespace {

// Overlapping triangles at different depths, crossing many rows, one of them edge-on.
ModelPicture::Shot Overlapping() {
  ModelPicture::Shot shot;
  shot.view.supersample = 3;
  shot.triangles = {
      {{{-2, -2, 5}, {2, -1.5f, 5}, {0, 2, 5}}, Color(0.9f, 0.2f, 0.1f, 1)},
      {{{-1.5f, 1.8f, 3}, {1.7f, 1.2f, 3}, {0.2f, -1.9f, 3}}, Color(0.1f, 0.8f, 0.3f, 1)},
      {{{-0.3f, -0.4f, 4}, {0.9f, 0.1f, 2}, {0.1f, 1.1f, 1}}, Color(0.2f, 0.3f, 0.95f, 1)},
      {{{-1, 0, 2}, {0, 0, 2}, {1, 0, 2}}, Color(1, 1, 1, 1)},
  };
  return shot;
}

// The picture is painted a band of rows at a time; the band's height changes the memory used, never a pixel,
// including where a triangle's edge or a nearer triangle crosses from one band into the next.
TEST(ModelPicture, BandsOfAnyHeightPaintTheSamePixels) {
  const ModelPicture::Shot shot = Overlapping();
  const int width = 37, height = 23;
  const std::vector<uint8_t> whole = ModelPicture::Paint(shot, width, height, height);
  ASSERT_EQ(whole.size(), size_t(width) * height * 4);
  for (int band : {1, 2, 5, ModelPicture::kBandRows, height + 10}) {
    SCOPED_TRACE(band);
    EXPECT_EQ(ModelPicture::Paint(shot, width, height, band), whole);
  }
}

// Nearer triangles cover farther ones, the ground around the model stays clear, and edges are partly covered.
TEST(ModelPicture, NearerTrianglesWinAndTheGroundStaysClear) {
  const ModelPicture::Shot shot = Overlapping();
  const int width = 40, height = 40;
  const std::vector<uint8_t> px = ModelPicture::Paint(shot, width, height);
  auto at = [&](int x, int y) { return &px[(size_t(y) * width + x) * 4]; };
  EXPECT_EQ(at(0, 0)[3], 0);  // a corner: the clear ground
  int partial = 0, blueWins = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = at(x, y);
      if (p[3] > 0 && p[3] < 255) ++partial;
      if (p[3] == 255 && p[2] > 200 && p[1] < 100) ++blueWins;
    }
  EXPECT_GT(partial, 0);   // edges blend into the ground
  EXPECT_GT(blueWins, 0);  // the nearest triangle shows over the two behind it
}

}  // namespace
}  // namespace ff
