#include "engine/render/gl/TtfTextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace ff {
namespace {

int PixelSize(float fontSize) {
  return std::max(1, int(std::lround(fontSize)));
}

}  // namespace

float TtfTextMeasurer::LineWidth(std::string_view utf8, float fontSize, bool bold) const {
  if (fontSize <= 0) return 0;
  if (!fonts_->Ready()) return TextMeasurer::LineWidth(utf8, fontSize, bold);
  int px = PixelSize(fontSize);
  return fonts_->MeasureLine(utf8, px, bold).x * (fontSize / float(px));
}

float TtfTextMeasurer::LineHeight(float fontSize, bool bold) const {
  if (fontSize <= 0) return 0;
  if (!fonts_->Ready()) return TextMeasurer::LineHeight(fontSize, bold);
  int px = PixelSize(fontSize);
  return float(fonts_->LineSkip(px, bold)) * (fontSize / float(px));
}

}  // namespace ff
