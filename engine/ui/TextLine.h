#pragma once
#include <vector>

#include "engine/ui/TextRun.h"

namespace ff {

// One laid-out line of label text: its coloured runs in reading order and its width.
struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;
  bool operator==(const TextLine& o) const { return runs == o.runs && width == o.width; }
};

}  // namespace ff
