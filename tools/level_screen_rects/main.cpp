// Records the level scene's widget table that content_tests compares against:
//   ff_level_screen_rects [FILE]   (default: tests/content/scenes/LevelScreenRects.tsv in the source tree)
// Run it after a deliberate change of the level screens' look, and review the difference before committing
// it.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/level_screen_rects/LevelScreenRects.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: ff_level_screen_rects [FILE]\n");
    return 2;
  }
  const std::string file = argc == 2 ? argv[1] : FF_RECTS_FILE;
  auto widgets = ff::CaptureLevelScreens();
  if (widgets.empty()) {
    std::fprintf(stderr, "ff_level_screen_rects: the level scene built no screens; nothing written\n");
    return 1;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "# Recorded by tools/level_screen_rects (ff_level_screen_rects); do not edit by hand.\n"
      << "# path, rect x y w h, image colour r g b a, font size, bold, text colour r g b a, sprite, look "
         "(tab "
         "apart)\n"
      << ff::FormatScreenWidgets(widgets);
  out.close();
  if (!out) {
    std::fprintf(stderr, "ff_level_screen_rects: cannot write %s\n", file.c_str());
    return 1;
  }
  std::printf("%zu widgets written to %s\n", widgets.size(), file.c_str());
  return 0;
}
