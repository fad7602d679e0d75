#pragma once
#include <string_view>

#include "engine/core/Vec3.h"

namespace ff {

// Measures text for layout. The default gives approximate metrics so layout works headless and the same on
// every machine: every code point is 0.55 x the font size wide (0.58 bold), a line is 1.2 x the font size
// high. The renderer installs one backed by real font metrics. Sizes are in the units of fontSize.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The advance of one line of text (no "\n" in it).
  virtual float LineWidth(std::string_view utf8, float fontSize, bool bold) const;
  // The distance from one line to the next.
  virtual float LineHeight(float fontSize, bool bold) const;
  // The widest line and the height of all lines; "\n" starts a new line.
  Vec2 Measure(std::string_view utf8, float fontSize, bool bold) const;
};

}  // namespace ff
