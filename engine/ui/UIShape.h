#pragma once
#include <functional>
#include <utility>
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

  // Three per triangle. A redraw asked for with RedrawWhenRead runs first.
  const std::vector<Vertex>& Vertices() const {
    RunPendingRedraw();
    return vertices_;
  }
  // Drops the triangles and any redraw asked for.
  void Clear() {
    vertices_.clear();
    pendingRedraw_ = nullptr;
  }
  bool Empty() const { return Vertices().empty(); }
  // For a picture made again every frame: `redraw` makes the triangles when they are next read (the draw
  // list reads them after the late frame), so frames that are not drawn cost nothing. It sees the scene as it
  // stands then. A later call replaces it.
  void RedrawWhenRead(std::function<void()> redraw) { pendingRedraw_ = std::move(redraw); }

  void AddTriangle(Vec2 a, Vec2 b, Vec2 c, const Color& color);
  void AddQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color& color);
  // A band of the given width from a to b, square ends.
  void AddBand(Vec2 a, Vec2 b, float width, const Color& color);
  // A filled circle of `segments` sides.
  void AddDisc(Vec2 centre, float radius, const Color& color, int segments = 16);
  // A circle outline of the given thickness, inside the radius.
  void AddRing(Vec2 centre, float radius, float thickness, const Color& color, int segments = 24);

 private:
  void RunPendingRedraw() const {
    if (!pendingRedraw_) return;
    std::function<void()> redraw = std::move(pendingRedraw_);
    pendingRedraw_ = nullptr;
    redraw();
  }

  std::vector<Vertex> vertices_;
  mutable std::function<void()> pendingRedraw_;
};

}  // namespace ff
