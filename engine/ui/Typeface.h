#pragma once
#include <string>
#include <vector>

namespace ff {

// The fonts the UI's text is drawn in, as a theme names them: font families in the order they are tried for
// each character (the first that has a glyph for it draws it), with the weights of regular and bold text. A
// build that finds fonts through the system's font configuration looks the families up and falls back on
// whatever installed font has a glyph; a build without one (or a run given a font folder) uses the files
// named here, found in one folder, in the same order.
struct Typeface {
  std::vector<std::string> families = {"DejaVu Sans"};
  int regularWeight = 400;  // OpenType weights: 100 thin ... 400 regular, 700 bold ... 900 black
  int boldWeight = 700;
  std::vector<std::string> regularFiles = {"DejaVuSans.ttf"};
  std::vector<std::string> boldFiles = {"DejaVuSans-Bold.ttf"};

  bool operator==(const Typeface&) const = default;
};

}  // namespace ff
