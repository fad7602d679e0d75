#pragma once
#include <string_view>

namespace ff {

class Engine;
class GameObject;
struct ParkData;

// Builds the park shared by the levels from ParkData: ground, roads with their junctions and bends, scenery
// (trees, rocks, hills, fences, gates, buildings, the lake), moving dinosaurs and the obstacles along the
// roads (tagged "Obstacle", kinematic bodies until the taxi knocks them away). Meshes and materials of one
// kind are shared, so the renderer draws each kind in one instanced call.
class ParkBuilder {
 public:
  static constexpr std::string_view kTemplate = "World/Park";

  static GameObject* Build(const ParkData& data);
  // Registers "World/Park" (built from the content data folder's park.json).
  static void Register(Engine& engine);
};

}  // namespace ff
