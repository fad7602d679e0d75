#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ff {

class Sprite;

// Procedural pictures of the menu's progress map, drawn with soft anti-aliased edges.
class MenuArt {
 public:
  // A map pin: a drop-shaped body with a white disc and a star (reached) or a padlock (locked), with a soft
  // shadow at its foot. Height about 1.3 times the width.
  static std::shared_ptr<Sprite> MarkerPin(const std::string& name, int width, const Color& body,
                                           bool locked);
  // Round dots along a gentle arc from `from` to `to` (points in the sprite's own pixels, origin top-left).
  static std::shared_ptr<Sprite> DottedPath(const std::string& name, int width, int height, Vec2 from,
                                            Vec2 to, float dotRadius, float spacing, const Color& dot);
  // A painted park seen from above: meadow, a lake, hills, patches of forest and a sand road through the
  // given points (in the sprite's pixels).
  static std::shared_ptr<Sprite> ParkMap(const std::string& name, int width, int height,
                                         const std::vector<Vec2>& road, unsigned seed);
  // A padlock glyph in white, for locked level buttons.
  static std::shared_ptr<Sprite> Padlock(const std::string& name, int size);
};

}  // namespace ff
