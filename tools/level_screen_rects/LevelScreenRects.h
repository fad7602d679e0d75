#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Rect.h"

namespace ff {

// One widget of the level scene's screens as the scene builder placed it, in reference pixels of a 1920 x
// 1080 canvas.
struct ScreenWidget {
  std::string path;
  Rect rect;
  int fill[4] = {-1, -1, -1, -1};  // image colour in bytes; -1: no image
  float fontSize = 0;              // 0: no label
  bool bold = false;
  int text[4] = {0, 0, 0, 0};  // label colour in bytes
  std::string sprite;          // "" without one
  int look = 0;                // label: alignment * 10 + wrap; image: fill method * 10 + blocks pointer
};

// Builds the level scene headless on an in-memory store, lets its opening animations end, and lists every
// widget under its screens (hidden ones included) in depth-first order.
std::vector<ScreenWidget> CaptureLevelScreens();

// The widgets as the lines of the recorded table: one widget a line, its fields apart by tabs (path, rect x y
// w h, image colour r g b a, font size, bold 0/1, text colour r g b a, sprite, look).
std::string FormatScreenWidgets(const std::vector<ScreenWidget>& widgets);
// Reads a recorded table back (lines starting with '#' are comments); nothing, with the line at fault in
// error, when a line is not a widget.
std::optional<std::vector<ScreenWidget>> ParseScreenWidgets(const std::string& text, std::string& error);

}  // namespace ff
