#pragma once

namespace ff {

// Where text sits inside its label's rectangle.
enum class TextAlign {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
};

}  // namespace ff
