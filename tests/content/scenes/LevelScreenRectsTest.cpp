#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "tools/level_screen_rects/LevelScreenRects.h"

using namespace ff;

namespace {

struct Widget {
  const char* path;
  Rect rect;
  int fill[4];     // image colour in bytes; -1: no image
  float fontSize;  // 0: no label
  bool bold;
  int text[4];         // label colour in bytes
  const char* sprite;  // "" without one
  int look;            // label: alignment * 10 + wrap; image: fill method * 10 + blocks pointer
};

// Every widget of the level scene's screens as the scene builder placed them (reference pixels of a 1920 x
// 1080 canvas, hidden screens included), with the colours, sprites and text styles they wore. After a
// deliberate change of look, record the table again with ff_level_screen_rects (tools/level_screen_rects).
const Widget kRecorded[] = {
#include "LevelScreenRects.inc"
};

TEST(LevelScreenRects, MatchTheRecordedLook) {
  auto now = CaptureLevelScreens();
  ASSERT_EQ(now.size(), std::size(kRecorded));
  for (size_t i = 0; i < now.size(); ++i) {
    const Widget& want = kRecorded[i];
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
