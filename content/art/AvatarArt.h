#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace ff {

class Sprite;

// Procedural dinosaur portraits for the profile's avatars: a head and shoulders in profile, facing right,
// on a round badge, drawn with soft anti-aliased edges.
class AvatarArt {
 public:
  struct Look {
    std::string species = "rex";  // one of Species()
    Color skin = Color::FromBytes(102, 187, 106);
    Color belly = Color::FromBytes(220, 237, 200);
    Color accent = Color::FromBytes(46, 125, 50);
    Color background = Color::FromBytes(79, 195, 247);
  };

  // "rex", "trike", "stego", "bronto", "ptero", "para", "ankylo".
  static const std::vector<std::string>& Species();
  // A square portrait of PortraitSize(size) pixels; an unknown species draws the "rex".
  static std::shared_ptr<Sprite> Portrait(const std::string& name, const Look& look, int size);
  static int PortraitSize(int size) { return size < 16 ? 16 : size; }
};

}  // namespace ff
