#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UnicodeText.h"

namespace ff {
namespace {

// The end of the word that starts at begin: the next space, or the next place where the script lets a line
// break without one (between ideographs), never inside a grapheme.
size_t WordEnd(const std::string& s, size_t begin, size_t end) {
  size_t i = begin;
  char32_t prev = UnicodeText::Decode(s, i);
  while (i < end && s[i] != ' ') {
    size_t at = i;
    char32_t c = UnicodeText::Decode(s, i);
    if (!UnicodeText::ExtendsGrapheme(c) && prev != 0x200D && UnicodeText::BreakAllowedBetween(prev, c))
      return at;
    prev = c;
  }
  return std::min(i, end);
}

// The text of all runs in one string, with the byte where each run's colour starts.
class Flat {
 public:
  Flat(const std::vector<TextRun>& runs, float fontSize, bool bold, float drawScale, const TextMeasurer& m)
      : fontSize_(fontSize), scale_(drawScale), bold_(bold), m_(m) {
    for (const TextRun& r : runs) {
      if (r.text.empty()) continue;
      starts_.push_back(text_.size());
      colors_.push_back(r.color);
      text_ += r.text;
    }
    starts_.push_back(text_.size());
  }

  const std::string& Text() const { return text_; }

  // The runs of [begin, end): each part of a run measured on its own, as it is drawn.
  TextLine Line(size_t begin, size_t end) const {
    TextLine line;
    for (size_t i = 0; i + 1 < starts_.size(); ++i) {
      size_t b = std::max(begin, starts_[i]), e = std::min(end, starts_[i + 1]);
      if (b >= e) continue;
      line.runs.push_back({text_.substr(b, e - b), colors_[i]});
      line.width += m_.LineWidth(line.runs.back().text, fontSize_ * scale_, bold_) / scale_;
    }
    return line;
  }
  float Width(size_t begin, size_t end) const { return Line(begin, end).width; }

 private:
  std::string text_;
  std::vector<size_t> starts_;
  std::vector<Color> colors_;
  float fontSize_, scale_;
  bool bold_;
  const TextMeasurer& m_;
};

// Breaks one paragraph [begin, end) (no "\n" in it) into lines no wider than maxWidth.
void Wrap(const Flat& flat, size_t begin, size_t end, float maxWidth, std::vector<TextLine>& out) {
  const std::string& s = flat.Text();
  // Half a pixel of slack so a line measured exactly at the width is not broken by rounding.
  const float limit = maxWidth + 0.5f;
  size_t lineStart = begin, lineEnd = begin, cursor = begin;
  bool emitted = false;
  auto emit = [&](size_t b, size_t e) {
    out.push_back(flat.Line(b, e));
    emitted = true;
  };
  while (cursor < end) {
    size_t wordStart = cursor;
    while (wordStart < end && s[wordStart] == ' ') ++wordStart;
    if (wordStart == end) break;  // spaces at the end of the paragraph are not shown
    size_t wordEnd = WordEnd(s, wordStart, end);
    if (flat.Width(lineStart, wordEnd) <= limit) {
      lineEnd = cursor = wordEnd;
      continue;
    }
    if (lineEnd > lineStart) {
      // The word goes to the next line; the spaces before it go nowhere.
      emit(lineStart, lineEnd);
      lineStart = lineEnd = cursor = wordStart;
      continue;
    }
    // Alone on its line and still too wide: keep as many whole graphemes as fit, at least one.
    size_t cut = lineStart;
    for (size_t offset :
         UnicodeText::GraphemeStarts(std::string_view(s).substr(lineStart, wordEnd - lineStart))) {
      size_t next = lineStart + offset;
      if (next <= cut) continue;
      if (cut > lineStart && flat.Width(lineStart, next) > limit) break;
      cut = next;
    }
    emit(lineStart, cut);
    lineStart = lineEnd = cursor = cut;
  }
  if (lineEnd > lineStart || !emitted) emit(lineStart, lineEnd);
}

}  // namespace

TextLayout TextLayout::Build(const std::vector<TextRun>& runs, float fontSize, bool bold, float maxWidth,
                             const TextMeasurer& measurer, float drawScale) {
  // A text scaled to nothing (or by nonsense) is measured at its own size.
  if (!(drawScale > 1e-3f && drawScale < 1e3f)) drawScale = 1;
  TextLayout layout;
  layout.lineHeight = measurer.LineHeight(fontSize * drawScale, bold) / drawScale;
  Flat flat(runs, fontSize, bold, drawScale, measurer);
  const std::string& s = flat.Text();
  size_t start = 0;
  while (true) {
    size_t nl = s.find('\n', start);
    size_t end = nl == std::string::npos ? s.size() : nl;
    if (maxWidth > 0)
      Wrap(flat, start, end, maxWidth, layout.lines);
    else
      layout.lines.push_back(flat.Line(start, end));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return layout;
}

float TextLayout::Width() const {
  float w = 0;
  for (const TextLine& l : lines) w = std::max(w, l.width);
  return w;
}

std::string TextLayout::PlainText() const {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    for (const TextRun& r : lines[i].runs) out += r.text;
  }
  return out;
}

}  // namespace ff
