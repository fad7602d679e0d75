#include "engine/render/gl/BidiOrder.h"

#include <algorithm>

#ifdef FF_HAVE_FRIBIDI
#include <fribidi.h>
#else
#include "engine/ui/UnicodeText.h"
#endif

namespace ff {
namespace {

// Embedding levels per code point: even left to right, odd right to left.
std::vector<int> Levels(const std::u32string& line, bool& rightToLeft) {
  std::vector<int> levels(line.size(), 0);
#ifdef FF_HAVE_FRIBIDI
  const auto n = FriBidiStrIndex(line.size());
  std::vector<FriBidiChar> chars(line.begin(), line.end());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> out(line.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, out.data()) == 0) {
    rightToLeft = false;
    return levels;
  }
  rightToLeft = FRIBIDI_IS_RTL(base);
  std::copy(out.begin(), out.end(), levels.begin());
#else
  // Without the bidirectional algorithm: runs of right-to-left letters (with the neutral characters between
  // them) read from the right, everything else from the left.
  using Script = UnicodeText::Script;
  auto strong = [](char32_t c) {
    Script s = UnicodeText::ScriptOf(c);
    return s == Script::Common || s == Script::Inherited ? 0 : UnicodeText::RightToLeft(s) ? 1 : -1;
  };
  rightToLeft = false;
  for (char32_t c : line)
    if (int d = strong(c)) {
      rightToLeft = d > 0;
      break;
    }
  int base = rightToLeft ? 1 : 0, current = base;
  for (size_t i = 0; i < line.size(); ++i) {
    int d = strong(line[i]);
    if (d > 0) current = 1;
    if (d < 0) current = rightToLeft ? 2 : 0;
    levels[i] = d ? current : base;
  }
#endif
  return levels;
}

}  // namespace

BidiOrder BidiOrder::Of(const std::u32string& line) {
  BidiOrder order;
  if (line.empty()) return order;
  std::vector<int> levels = Levels(line, order.rightToLeft);
  struct Level {
    Run run;
    int level;
  };
  std::vector<Level> runs;
  for (size_t i = 0; i < line.size(); ++i) {
    if (runs.empty() || runs.back().level != levels[i])
      runs.push_back({{i, i, (levels[i] & 1) != 0}, levels[i]});
    runs.back().run.end = i + 1;
  }
  // From the highest level down to the lowest odd one, every stretch of runs at that level or above is
  // reversed.
  int highest = 0, lowestOdd = 1 << 30;
  for (const Level& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level & 1) lowestOdd = std::min(lowestOdd, r.level);
  }
  for (int level = highest; level >= lowestOdd; --level)
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + long(i), runs.begin() + long(j));
      i = j;
    }
  for (const Level& r : runs) order.runs.push_back(r.run);
  return order;
}

}  // namespace ff
