#pragma once
#include <string>
#include <string_view>

namespace ff {

// Forms the keys of per-item preferences: a fixed part and a number or name joined with no separator, the
// number in plain decimal ("Car" and 10 give "Car10"; a negative number keeps its minus sign).
class PrefKey {
 public:
  static std::string WithNumber(std::string_view fixedPart, int number);
  // The fixed part followed by the selected vehicle's identifier, read from "PlayerID" now.
  static std::string ForSelectedVehicle(std::string_view fixedPart);
  // A kill counter's key: the target's name unchanged, then "Killed".
  static std::string Killed(std::string_view targetName);
  static int SelectedVehicle();

  // The key of the selected vehicle.
  static constexpr std::string_view kPlayerID = "PlayerID";
  static constexpr std::string_view kKilledSuffix = "Killed";

  // Fixed parts of the per-vehicle keys of a garage entry.
  static constexpr std::string_view kCar = "Car";
  static constexpr std::string_view kCarVideosWatched = "CarVideos_watched";
  static constexpr std::string_view kHealthPref = "health_pref";
  static constexpr std::string_view kDamagePref = "damage_pref";
  static constexpr std::string_view kAttackSpeedPref = "attackSpeed_pref";
  static constexpr std::string_view kRangePref = "range_pref";

  // Keys of the stored properties of the task card and the profile.
  static constexpr std::string_view kCurrentTask = "currentTask";
  static constexpr std::string_view kProfileID = "ProfileID";
  static constexpr std::string_view kProfileName = "ProfileName";
  static constexpr std::string_view kProfileNameDefault = "Player";

  // Read directly by the alternative level instantiator; "playerId" is not "PlayerID".
  static constexpr std::string_view kLevelsManagerPlayerId = "playerId";
  static constexpr std::string_view kLevelsManagerLevel = "lvl";
};

}  // namespace ff
