/*
 * Estimates text size by counting code points, with no font needed; Measure goes through the
 * virtual LineWidth and LineHeight, so overriding those two changes its results too.
 */
#include "engine/ui/TextMeasurer.h"

#include <algorithm>

namespace ff {

float TextMeasurer::LineWidth(std::string_view utf8, float fontSize, bool bold) const {
  int codePoints = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++codePoints;  // count code points, not continuation bytes
  return float(codePoints) * fontSize * (bold ? 0.58f : 0.55f);
}

float TextMeasurer::LineHeight(float fontSize, bool) const {
  return fontSize * 1.2f;
}

Vec2 TextMeasurer::Measure(std::string_view utf8, float fontSize, bool bold) const {
  float width = 0;
  int lines = 0;
  size_t start = 0;
  while (true) {
    size_t nl = utf8.find('\n', start);
    width = std::max(
        width, LineWidth(utf8.substr(start, nl == std::string_view::npos ? nl : nl - start), fontSize, bold));
    // Empty text counts as one line and a trailing newline adds an empty one: "ab\n" at size 10
    // gives 11 by 24.
    ++lines;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return {width, LineHeight(fontSize, bold) * float(lines)};
}

}  // namespace ff
