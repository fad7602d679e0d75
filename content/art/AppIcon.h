#pragma once
#include <cstdint>
#include <vector>

namespace ff {

// The game's icon, drawn with its own art: a map pin with a star on a rounded park-green tile. The desktop
// icons are drawn by tools/app_icon at every size desktops ask for; the window shows the same picture.
class AppIcon {
 public:
  static constexpr int kMinSize = 16;
  static constexpr int kMaxSize = 1024;
  // size x size RGBA pixels, rows from the top; empty when size is out of range or the pin cannot be drawn.
  static std::vector<uint8_t> Draw(int size);
};

}  // namespace ff
