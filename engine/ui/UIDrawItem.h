#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/ui/FillMethod.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAlign.h"
#include "engine/ui/TextLine.h"

namespace ff {

class GameObject;
class Sprite;

// One thing for the renderer to draw, in window pixels. A draw list holds items in draw order (first drawn
// first, so later items lie on top).
struct UIDrawItem {
  enum class Kind { Image, Text, Shape };
  Kind kind = Kind::Image;
  const GameObject* object = nullptr;
  Rect rect;             // window pixels
  Color color;           // image tint or text base colour, opacity of the element and its groups applied
  bool clipped = false;  // draw only inside clip
  Rect clip;             // window pixels
  int canvasSortOrder = 0;
  float canvasScale = 1;  // window pixels per reference pixel of the element's canvas

  // Images.
  const Sprite* sprite = nullptr;  // nullptr: a plain rectangle of color
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  bool preserveAspect = false;

  // Text: the label's lines as laid out, breaks decided (runs with their own colours, opacity applied; widths
  // in reference pixels), font size in window pixels. The renderer draws these lines as they are.
  std::vector<TextLine> lines;
  float fontSize = 0;
  TextAlign alignment = TextAlign::Center;
  bool bold = false;

  // Shapes: flat-coloured triangles in window pixels, three vertices each, opacity applied.
  struct ShapeVertex {
    Vec2 position;
    Color color;
  };
  std::vector<ShapeVertex> triangles;
};

}  // namespace ff
