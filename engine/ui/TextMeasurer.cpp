#include "engine/ui/TextMeasurer.h"

#include <algorithm>

namespace ff {

Vec2 TextMeasurer::Measure(std::string_view utf8, float fontSize, bool bold) const {
  int lines = 1, longest = 0, current = 0;
  for (unsigned char c : utf8) {
    if (c == '\n') {
      ++lines;
      longest = std::max(longest, current);
      current = 0;
    } else if ((c & 0xC0) != 0x80) {
      ++current;  // count code points, not continuation bytes
    }
  }
  longest = std::max(longest, current);
  float advance = fontSize * (bold ? 0.58f : 0.55f);
  return {longest * advance, lines * fontSize * 1.2f};
}

}  // namespace ff
