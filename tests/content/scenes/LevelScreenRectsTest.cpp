#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/level_screen_rects/LevelScreenRects.h"

using namespace ff;

namespace {

// Every widget of the level scene's screens as the scene builder placed them (reference pixels of a 1920 x
// 1080 canvas, hidden screens included), with the colours, sprites and text styles they wore, read from the
// recorded table. After a deliberate change of look, record the table again with ff_level_screen_rects
// (tools/level_screen_rects).
std::vector<ScreenWidget> Recorded() {
  std::ifstream in(FF_RECTS_FILE, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << FF_RECTS_FILE;
  std::string error;
  auto widgets = ParseScreenWidgets({std::istreambuf_iterator<char>(in), {}}, error);
  EXPECT_TRUE(widgets) << FF_RECTS_FILE << ": " << error;
  return widgets.value_or(std::vector<ScreenWidget>{});
}

TEST(LevelScreenRects, MatchTheRecordedLook) {
  const std::vector<ScreenWidget> recorded = Recorded();
  ASSERT_FALSE(recorded.empty()) << FF_RECTS_FILE << " holds no widgets";
  auto now = CaptureLevelScreens();
  ASSERT_EQ(now.size(), recorded.size());
  for (size_t i = 0; i < now.size(); ++i) {
    const ScreenWidget& want = recorded[i];
    const ScreenWidget& got = now[i];
    SCOPED_TRACE(want.path);
    EXPECT_EQ(got.path, want.path);
    EXPECT_EQ(got.rect, want.rect) << got.rect.x << ", " << got.rect.y << ", " << got.rect.w << ", "
                                   << got.rect.h;
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(got.fill[k], want.fill[k]) << "image colour " << k;
      EXPECT_EQ(got.text[k], want.text[k]) << "text colour " << k;
    }
    EXPECT_EQ(got.fontSize, want.fontSize);
    EXPECT_EQ(got.bold, want.bold);
    EXPECT_EQ(got.sprite, want.sprite);
    EXPECT_EQ(got.look, want.look);
  }
}

}  // namespace
