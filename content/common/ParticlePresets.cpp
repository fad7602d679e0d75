/*
 * Reads particle effects by name from particles.json and hands out copies of their settings. Named
 * loads the whole file on first use and again when the content path changes, under a lock that
 * also covers the loading. Read does the parsing alone and does not touch the cache.
 */
#include "content/common/ParticlePresets.h"

#include <mutex>

#include "content/common/ContentData.h"
#include "engine/core/Log.h"
#include "engine/data/DataReader.h"

namespace ff {
namespace {

struct Cache {
  std::mutex mutex;
  std::string path;  // the file the presets were read from, so a content folder set later is read anew
  ParticlePresets::Table presets;
};

Cache& Presets() {
  static Cache cache;
  return cache;
}

ParticleSettings ReadPreset(DataReader& p) {
  ParticleSettings s;
  p.Read("rate", s.rate, FloatRange{0, 10000});
  p.Read("duration", s.duration, FloatRange{0, 3600});
  p.Read("loop", s.loop);
  p.Read("maxParticles", s.maxParticles, IntRange{1, 100000});
  // Reused for three pairs, so each is copied only when its Read succeeds; otherwise the numbers
  // of "life" could end up as the speed.
  Vec2 range;
  if (p.Read("life", range, FloatRange{0.01f, 3600})) s.lifeMin = range.x, s.lifeMax = range.y;
  if (p.Read("speed", range, FloatRange{0, 1000})) s.speedMin = range.x, s.speedMax = range.y;
  p.Read("spread", s.spread, FloatRange{0, 1});
  p.Read("gravity", s.gravity, FloatRange{-1000, 1000});
  p.Read("drag", s.drag, FloatRange{0, 100});
  if (p.Read("size", range, FloatRange{0, 100})) s.sizeStart = range.x, s.sizeEnd = range.y;
  p.Read("colorStart", s.colorStart);
  p.Read("colorEnd", s.colorEnd);
  p.Read("emitRadius", s.emitRadius, FloatRange{0, 1000});
  std::string shape;
  if (p.ReadChoice("shape", shape, {"square", "disc"}))
    s.shape = shape == "disc" ? ParticleSettings::Shape::Disc : ParticleSettings::Shape::Square;
  return s;
}

}  // namespace

ParticlePresets::Table ParticlePresets::Read(DataReader& r) {
  Table presets;
  r.Members(
      "presets", [&](const std::string& preset, DataReader& p) { presets[preset] = ReadPreset(p); },
      kMaxPresets);
  return presets;
}

ParticleSettings ParticlePresets::Named(std::string_view name) {
  Cache& c = Presets();
  std::lock_guard lock(c.mutex);
  if (std::string path = ContentData::Path("particles.json"); path != c.path) {
    // Stored before reading, so a file that yields no presets is not read again on each call.
    c.path = path;
    DataReader r = DataReader::FromFile(path, "particles.json");
    c.presets = Read(r);
  }
  if (auto it = c.presets.find(name); it != c.presets.end()) return it->second;
  Log::Error("particles.json: no particle preset named \"" + std::string(name) + "\"");
  // An unknown name gives default settings and a log entry, so the caller still gets a usable
  // value.
  return {};
}

}  // namespace ff
