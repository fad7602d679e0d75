#pragma once
#include <string>
#include <vector>

#include "engine/render/RenderQuality.h"

namespace ff {

// The graphics quality levels of quality.json. Level 0 is Auto, which picks one of the fixed sets from the
// machine; levels 1.. are the fixed sets in file order.
class QualitySets {
 public:
  // What Auto looks at.
  struct Machine {
    bool softwareRasteriser = false;
    int cores = 1;         // threads the rasteriser may use
    long long pixels = 0;  // of the window
  };

  std::vector<RenderQuality> sets;  // never empty once loaded
  int cheapCores = 2;
  long long cheapWindowPixels = 1920LL * 1080;
  std::string cheap = "Low", software = "High", hardware = "High";

  // Reads quality.json; a missing or broken file leaves the built-in Low, Medium and High (with a log
  // line).
  static QualitySets Load(const std::string& path);
  static QualitySets BuiltIn();

  // The set for a stored level: 0 (or a level beyond the sets) is Auto. On a software rasteriser the set's
  // software anti-aliasing takes the place of its own; Auto on a window of at least cheapWindowPixels draws
  // without the edge filter.
  RenderQuality Resolve(int storedLevel, const Machine& machine) const;
  const RenderQuality* Named(const std::string& name) const;
  // The name of a stored level as the settings show it ("Auto", "Low", ...).
  std::string LevelName(int storedLevel) const;

  // The running machine: the renderer string names a software rasteriser (llvmpipe, softpipe, swrast, or a
  // browser's SwiftShader, whose name the browser's GL code puts there), the cores are LP_NUM_THREADS when
  // set, else the CPUs this process may run on.
  static Machine Probe(const std::string& rendererName, int windowWidth, int windowHeight);
};

}  // namespace ff
