#pragma once
#include <string>
#include <string_view>

#include "engine/render/ParticleEmitter.h"

namespace ff {

// The park's particle effects by name ("Sparks", "Smoke", "Coins", "ZoneMarker"), read from particles.json in
// the content folder once per folder. A name the file does not hold logs an error and gives the emitter's
// own defaults.
class ParticlePresets {
 public:
  static ParticleSettings Named(std::string_view name);
};

}  // namespace ff
