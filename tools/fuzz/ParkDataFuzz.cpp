#include <cmath>
#include <nlohmann/json.hpp>

#include "content/common/ContentLimits.h"
#include "content/world/ParkData.h"
#include "tools/fuzz/FuzzFile.h"

// Text that is not JSON must be reported with the file's name; whatever loads stays within the park's limits
// (so no fence or ground can stall the build), and the road graph is built from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  std::string text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  ff::ParkData park = ff::ParkData::FromText(text, "park.json");
  if (!valid) {
    bool named = false;
    for (const auto& p : park.problems) named = named || p.find("park.json") != std::string::npos;
    if (!named) std::abort();
  }
  for (const auto& p : park.problems)
    if (p.rfind("park.json: ", 0) != 0) std::abort();
  using P = ff::ParkData;
  if (park.nodes.size() > P::kMaxNodes || park.roads.size() > P::kMaxRoads ||
      park.scenery.size() > P::kMaxScenery || park.fences.size() > P::kMaxFences ||
      park.dinosaurs.size() > P::kMaxDinosaurs || park.obstacles.size() > P::kMaxObstacles)
    std::abort();
  const ff::FloatRange world = ff::ContentLimits::kWorldCoordinate;
  for (const auto& f : park.fences)
    for (const ff::Vec3& v : {f.from, f.to})
      for (float c : {v.x, v.y, v.z})
        if (!std::isfinite(c) || c < world.min || c > world.max) std::abort();
  if (!std::isfinite(park.groundSize) || park.groundSize > ff::ContentLimits::kWorldExtent.max) std::abort();
  std::vector<std::string> problems;
  park.Network(&problems);
  return 0;
}
