#pragma once
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace ff {

// Procedural white sprites for the phone-style screens; images tint them with their colour.
class SpriteMaker {
 public:
  // A rounded rectangle with a soft drop shadow below it. The sprite is sliced so it stretches to any size
  // without distorting its corners; shadow is the width of the soft edge in pixels (0 = none).
  static std::shared_ptr<Sprite> RoundedRect(std::string name, int width, int height, int radius,
                                             int shadow = 0);
  // A filled, anti-aliased disc of the given diameter.
  static std::shared_ptr<Sprite> Circle(std::string name, int diameter);
  // An anti-aliased ring of the given outer diameter and line thickness.
  static std::shared_ptr<Sprite> Ring(std::string name, int diameter, int thickness);
};

}  // namespace ff
