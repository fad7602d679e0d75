#include <cmath>
#include <nlohmann/json.hpp>

#include "content/common/ContentLimits.h"
#include "content/levels/LevelData.h"
#include "engine/core/Log.h"

namespace {

bool Within(const ff::Vec3& v, ff::FloatRange r) {
  for (float c : {v.x, v.y, v.z})
    if (!std::isfinite(c) || c < r.min || c > r.max) return false;
  return true;
}

}  // namespace

// Text that is not JSON must be reported with the file's name; a level that loads without problems holds no
// more entries than its limits and no position beyond them, and has its layout checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (ff::Log::SetStderr(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  ff::LevelData level = ff::LevelData::Parse(text, "Level3", "levels/Level3.json");
  if (!valid) {
    bool named = false;
    for (const auto& p : level.problems) named = named || p.find("levels/Level3.json") != std::string::npos;
    if (!named) std::abort();
  }
  if (level.Ok()) {
    using L = ff::LevelData;
    const ff::FloatRange world = ff::ContentLimits::kWorldCoordinate;
    if (level.zones.size() > L::kMaxZones || level.passengers.size() > L::kMaxPassengers ||
        level.police.size() > L::kMaxPoliceCars || level.obstacles.size() > L::kMaxObstacles ||
        level.coins.size() > L::kMaxCoins || level.bonusLevelTotalCoins < 0)
      std::abort();
    if (!Within(level.start.position, world) || !std::isfinite(level.start.yaw)) std::abort();
    for (const auto& z : level.zones)
      if (!Within(z.position, world) || !Within(z.size, ff::ContentLimits::kWorldExtent)) std::abort();
    for (const auto& p : level.passengers)
      if (!Within(p.position, world) || !std::isfinite(p.range) || !std::isfinite(p.exitSpeed)) std::abort();
    for (const auto& c : level.coins)
      if (!Within(c, world)) std::abort();
  }
  level.CheckLayout();
  return 0;
}
