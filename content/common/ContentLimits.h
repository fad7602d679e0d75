#pragma once
#include "engine/data/DataReader.h"

namespace ff {

// Limits shared by the content files (content/data/README.md lists every limit). A park is a few hundred
// metres across: positions stay within kWorldCoordinate of its centre on each axis and extents (sizes,
// lengths, the ground) within kWorldExtent, so no file can ask for a fence kilometres long or a ground that
// swallows the frame.
struct ContentLimits {
  static constexpr FloatRange kWorldCoordinate{-1000, 1000};
  static constexpr FloatRange kWorldExtent{0, 2000};
  // Offsets inside one object (a zone's walk target, a centre of mass), metres.
  static constexpr FloatRange kLocalOffset{-100, 100};
};

}  // namespace ff
