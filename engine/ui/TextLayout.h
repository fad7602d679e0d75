#pragma once
#include <string>
#include <vector>

#include "engine/ui/TextLine.h"
#include "engine/ui/TextRun.h"

namespace ff {

class TextMeasurer;

// Text broken into lines. "\n" always starts a new line. With a width, lines also break at spaces, and where
// the script allows a break without one (between ideographs and kana, see UnicodeText), so that no line is
// wider than it; the spaces at such a break are dropped. A word wider than the whole width is broken between
// two graphemes, never inside one (a letter keeps its marks, an emoji sequence stays whole), and a line holds
// at least one grapheme. A run of one colour split by a break keeps its colour on both lines. Units are those
// of fontSize; there is always at least one line (an empty one for empty text).
//
// drawScale is the number of window pixels per unit the text is drawn at: text is measured at the font size
// it is drawn at (fontSize x drawScale) and the widths are given back in units, so lines drawn at that size
// are exactly as wide as laid out, whatever whole pixel size the font is rendered at.
class TextLayout {
 public:
  // maxWidth <= 0: lines break at "\n" only.
  static TextLayout Build(const std::vector<TextRun>& runs, float fontSize, bool bold, float maxWidth,
                          const TextMeasurer& measurer, float drawScale = 1);

  std::vector<TextLine> lines;
  float lineHeight = 0;

  float Width() const;
  float Height() const { return lineHeight * float(lines.size()); }
  // The lines' text without colours, joined by "\n".
  std::string PlainText() const;
};

}  // namespace ff
