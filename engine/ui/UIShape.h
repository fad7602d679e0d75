#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace ff {

// Flat-coloured triangles drawn in a UI element, for pictures that rectangles cannot make (rotated bands,
// discs, maps). Points are reference pixels from the centre of the element's rectangle (x right, y down) and
// scale with the element. The element's clip and group opacity apply as for an image.
class UIShape : public Component {
  FF_COMPONENT(UIShape)
 public:
  struct Vertex {
    Vec2 position;
    Color color;
  };

  const std::vector<Vertex>& Vertices() const { return vertices_; }  // three per triangle
  void Clear() { vertices_.clear(); }
  bool Empty() const { return vertices_.empty(); }

  void AddTriangle(Vec2 a, Vec2 b, Vec2 c, const Color& color);
  void AddQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color& color);
  // A band of the given width from a to b, square ends.
  void AddBand(Vec2 a, Vec2 b, float width, const Color& color);
  // A filled circle of `segments` sides.
  void AddDisc(Vec2 centre, float radius, const Color& color, int segments = 16);
  // A circle outline of the given thickness, inside the radius.
  void AddRing(Vec2 centre, float radius, float thickness, const Color& color, int segments = 24);

 private:
  std::vector<Vertex> vertices_;
};

}  // namespace ff
