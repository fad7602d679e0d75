#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/render/ParticleEmitter.h"

namespace ff {

// The park's particle effects by name ("Sparks", "Smoke", "Coins", "ZoneMarker"), read from particles.json in
// the content folder once per folder. A name the file does not hold logs an error and gives the emitter's
// own defaults.
class DataReader;

class ParticlePresets {
 public:
  using Table = std::map<std::string, ParticleSettings, std::less<>>;
  static constexpr int kMaxPresets = 64;

  static ParticleSettings Named(std::string_view name);
  // Every preset of a particles file; a bad value keeps its default and is a problem of the reader naming the
  // file and field.
  static Table Read(DataReader& r);
};

}  // namespace ff
