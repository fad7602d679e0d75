#pragma once
#include <string_view>

#include "engine/core/Vec3.h"

namespace ff {

// Measures text for layout (resize to fit). The default gives approximate metrics so layout works headless:
// every character is 0.55 x the font size wide, a line is 1.2 x the font size high, "\n" starts a new line.
// The renderer installs one backed by real font metrics. Sizes are in the units of fontSize.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual Vec2 Measure(std::string_view utf8, float fontSize, bool bold) const;
};

}  // namespace ff
