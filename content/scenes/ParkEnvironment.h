#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ff {

class EnvSettings;

// The environment of a scene that shows the park: an "Environment" object with the scene's render settings
// (linear fog from fogStart to fogEnd, coloured like the sky's horizon) and the EnvSettings that picks the
// day or the night set when the scene starts, and a "Sun" light turned by sunEuler.
class ParkEnvironment {
 public:
  // One look: the sky's gradient, the ambient sky colour and the sun's colour.
  struct Set {
    Color skyTop, skyHorizon, skyBottom;
    Color ambient;
    Color light;
  };
  struct Sets {
    // A bright midday blue that pales to the horizon, and a deep blue night with a lighter horizon.
    Set day{Color::FromBytes(72, 168, 246), Color::FromBytes(196, 230, 252), Color::FromBytes(165, 214, 167),
            Color::FromBytes(112, 126, 146), Color::FromBytes(255, 244, 220)};
    Set night{Color::FromBytes(10, 20, 52), Color::FromBytes(52, 68, 130), Color::FromBytes(20, 40, 30),
              Color::FromBytes(62, 72, 120), Color::FromBytes(112, 128, 196)};
  };

  // The sets of environment.json ({"day": {...}, "night": {...}}); absent fields keep the defaults above.
  static Sets Load(const std::string& path);
  static EnvSettings* Create(const Sets& sets, float fogStart, float fogEnd, const Vec3& sunEuler);
};

}  // namespace ff
