#include "engine/render/gl/TtfTextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace ff {

Vec2 TtfTextMeasurer::Measure(std::string_view utf8, float fontSize, bool bold) const {
  if (fontSize <= 0) return {0, 0};
  int px = std::max(1, int(std::lround(fontSize)));
  float k = fontSize / float(px);
  float width = 0;
  int lines = 0;
  size_t start = 0;
  while (true) {
    size_t nl = utf8.find('\n', start);
    std::string_view line =
        utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    width = std::max(width, fonts_->MeasureLine(line, px, bold).x);
    ++lines;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return {width * k, float(fonts_->LineSkip(px, bold)) * lines * k};
}

}  // namespace ff
