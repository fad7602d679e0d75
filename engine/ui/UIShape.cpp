#include "engine/ui/UIShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"

namespace ff {

void UIShape::AddTriangle(Vec2 a, Vec2 b, Vec2 c, const Color& color) {
  vertices_.push_back({a, color});
  vertices_.push_back({b, color});
  vertices_.push_back({c, color});
}

void UIShape::AddQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color& color) {
  // The quad is cut along a-c, so its corners must come in order round the edge.
  AddTriangle(a, b, c, color);
  AddTriangle(a, c, d, color);
}

void UIShape::AddBand(Vec2 a, Vec2 b, float width, const Color& color) {
  Vec2 d = b - a;
  float len = d.Length();
  if (len <= 1e-5f || width <= 0) return;
  // Normal of half the width: from (0,0) to (10,0) with width 4 it is (0,2), so the corners lie at
  // y 2 and -2.
  Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
  AddQuad(a + n, b + n, b - n, a - n, color);
}

void UIShape::AddDisc(Vec2 centre, float radius, const Color& color, int segments) {
  if (radius <= 0) return;
  segments = std::max(segments, 3);
  std::vector<Vec2> rim(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    float a = 2 * Mathf::Pi * float(i) / float(segments);
    rim[size_t(i)] = {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
  }
  // The polygon is cut from its rim inwards: each round takes off the triangles over every other corner,
  // which halves the corners left, so the inner edges are short near the rim and few cross the middle (a
  // rasteriser's work on a triangle grows with the length of its edges). Same polygon, same pixels.
  std::vector<size_t> left(rim.size()), next;
  for (size_t i = 0; i < left.size(); ++i) left[i] = i;
  while (left.size() > 4) {
    next.clear();
    for (size_t j = 0; j < left.size(); j += 2) {
      next.push_back(left[j]);
      if (j + 1 < left.size())
        AddTriangle(rim[left[j]], rim[left[j + 1]], rim[left[(j + 2) % left.size()]], color);
    }
    left.swap(next);
  }
  AddTriangle(rim[left[0]], rim[left[1]], rim[left[2]], color);
  if (left.size() == 4) AddTriangle(rim[left[0]], rim[left[2]], rim[left[3]], color);
}

void UIShape::AddRing(Vec2 centre, float radius, float thickness, const Color& color, int segments) {
  if (radius <= 0 || thickness <= 0) return;
  segments = std::max(segments, 3);
  // A thickness of the radius or more gives 0 here, which closes the hole.
  float inner = std::max(0.0f, radius - thickness);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * Mathf::Pi * float(i) / float(segments),
          a1 = 2 * Mathf::Pi * float(i + 1) / float(segments);
    Vec2 o0{centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)};
    Vec2 o1{centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)};
    Vec2 i0{centre.x + inner * std::cos(a0), centre.y + inner * std::sin(a0)};
    Vec2 i1{centre.x + inner * std::cos(a1), centre.y + inner * std::sin(a1)};
    AddQuad(o0, o1, i1, i0, color);
  }
}

}  // namespace ff
