#pragma once
#include <string>

#include "engine/core/Color.h"

namespace ff {

// A stretch of label text drawn in one colour.
struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun& o) const { return text == o.text && color == o.color; }
};

}  // namespace ff
