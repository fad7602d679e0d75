// Draws the game's desktop icons: one PNG per size, each at SIZExSIZE/apps/NAME.png under OUTPUT_DIR (the
// icon theme's layout).
//   ff_app_icon OUTPUT_DIR NAME SIZE...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "content/art/AppIcon.h"
#include "engine/render/PngWriter.h"

using namespace ff;

// Returns 2 for bad arguments and 1 when an icon cannot be drawn or written. Sizes are checked and
// drawn one by one, so icons written before a bad size stay on disk.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: ff_app_icon OUTPUT_DIR NAME SIZE...\n");
    return 2;
  }
  for (int a = 3; a < argc; ++a) {
    char* end = nullptr;
    const long size = std::strtol(argv[a], &end, 10);
    // For "48px" the parse stops at the p, so *end is not the terminator and the size is refused.
    // An empty argument would pass that test, hence the separate check.
    if (*argv[a] == '\0' || *end != '\0' || size < AppIcon::kMinSize || size > AppIcon::kMaxSize) {
      std::fprintf(stderr, "ff_app_icon: SIZE must be %d to %d, not \"%s\"\n", AppIcon::kMinSize,
                   AppIcon::kMaxSize, argv[a]);
      return 2;
    }
    const int s = static_cast<int>(size);
    const std::filesystem::path dir =
        std::filesystem::path(argv[1]) / (std::to_string(s) + "x" + std::to_string(s)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = (dir / (std::string(argv[2]) + ".png")).string();
    auto px = AppIcon::Draw(s);
    if (px.empty()) {
      std::fprintf(stderr, "ff_app_icon: the %d px icon could not be drawn\n", s);
      return 1;
    }
    // A folder that could not be created is reported here, together with a failed write.
    if (ec || !PngWriter::Write(file, s, s, px)) {
      std::fprintf(stderr, "ff_app_icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
