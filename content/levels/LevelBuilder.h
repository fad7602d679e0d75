#pragma once
#include <string>
#include <string_view>

namespace ff {

class Engine;
class GameObject;
struct LevelData;

// Turns level files into level objects: a root named after the level with Quest and Level, and under it the
// start pose, the drop-off zones (trigger, walk target as child 0, marker as child 1), the police container,
// the passengers, the obstacles and the coin pickups. Passengers, police cars and obstacles come from
// templates
// ("Characters/Passenger", "Vehicles/Police", the obstacle's own path); a missing template is logged once per
// level and its entries are skipped.
class LevelBuilder {
 public:
  static constexpr std::string_view kPrefix = "Levels/Level";
  static constexpr std::string_view kPassengerTemplate = "Characters/Passenger";
  static constexpr std::string_view kPoliceTemplate = "Vehicles/Police";
  static constexpr int kLevelCount = 18;

  // The level object, or nullptr (with the data's problems in the log) for a level that was rejected.
  static GameObject* Build(Engine& engine, const LevelData& data);
  // Registers "Levels/Level0" ... for the files Level0.json ... of folder; each spawn reads its file again
  // (so an edited level shows on the next load). Returns how many level files it found.
  static int Register(Engine& engine, const std::string& folder);
};

}  // namespace ff
