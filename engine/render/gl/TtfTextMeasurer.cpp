/*
 * Answers the UI's questions about text size from the real fonts, rounding the size first and
 * using the base class when the fonts are not ready.
 */
#include "engine/render/gl/TtfTextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace ff {
namespace {

// The pixel size the renderer draws a font size at.
int PixelSize(float fontSize) {
  // 15.5 becomes 16, while 0.3 rounds to 0 and is raised to 1.
  return std::clamp(int(std::lround(fontSize)), 1, 512);
}

}  // namespace

float TtfTextMeasurer::LineWidth(std::string_view utf8, float fontSize, bool bold) const {
  if (fontSize <= 0) return 0;
  if (!fonts_->Ready()) return TextMeasurer::LineWidth(utf8, fontSize, bold);
  return fonts_->MeasureLine(utf8, PixelSize(fontSize), bold).x;
}

float TtfTextMeasurer::LineHeight(float fontSize, bool bold) const {
  if (fontSize <= 0) return 0;
  if (!fonts_->Ready()) return TextMeasurer::LineHeight(fontSize, bold);
  return float(fonts_->LineSkip(PixelSize(fontSize), bold));
}

}  // namespace ff
