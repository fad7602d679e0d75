#pragma once
#include <string>
#include <vector>

namespace ff {

// The order in which the parts of one line of text are shown when it mixes directions (a Latin name in
// Arabic text, digits in Hebrew): the line's runs of one direction, from left to right on screen. The base
// direction is that of the line's first letter (left to right when it has none). The characters of a right-
// to-left run stay in reading order; the shaper lays them out from the right.
class BidiOrder {
 public:
  struct Run {
    size_t begin = 0, end = 0;  // code point indices into the line
    bool rightToLeft = false;
  };
  std::vector<Run> runs;     // in screen order, left to right
  bool rightToLeft = false;  // the line's base direction

  static BidiOrder Of(const std::u32string& line);
};

}  // namespace ff
