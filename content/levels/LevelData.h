#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vec3.h"

namespace ff {

class DataReader;

// One level file (content/data/levels/LevelN.json), as the level builder turns it into the level object:
//
//   {
//     "start": {"position": [x, y, z], "yaw": degrees},
//     "trophyLevel": false,
//     "bonus": {"isBonusLevel": false, "totalCoins": 0},
//     "zones": [{"position": [...], "yaw": 0, "size": [w, h, d], "walkTarget": [x, y, z], "marker": "ring"}],
//     "police": {"active": false, "alarmRadius": 0, "cars": [{"position": [...], "yaw": 0}]},
//     "passengers": [{"position": [...], "yaw": 0, "fare": 200, "range": 12, "exitSpeed": 2.5,
//                     "outfit": -1}],
//     "obstacles": [{"template": "Props/Crate", "position": [...], "yaw": 0}],
//     "coins": [{"position": [...]}]
//   }
//
// Positions are world positions in metres, yaw in degrees about the up axis; a zone's walk target is relative
// to the zone. Absent fields keep the defaults below; a field of the wrong type is a problem naming the file
// and the field. A level that breaks the layout rules (more passengers than zones in a normal level, a trophy
// level without a zone, a zone without its walk target) is rejected with a problem naming the level and the
// rule.
//
// Limits (beyond them the file is rejected with the file and field named): positions within
// ContentLimits::kWorldCoordinate (-1000..1000 m on each axis), zone sizes within kWorldExtent (0..2000 m),
// walk targets within kLocalOffset (-100..100 m); at most kMaxZones zones, kMaxPoliceCars police cars,
// kMaxPassengers passengers, kMaxObstacles obstacles and kMaxCoins coins; totalCoins from 0 to 2^31-1; every
// other number within its type (a float's range, 32-bit whole numbers).
struct LevelData {
  static constexpr size_t kMaxZones = 32;
  static constexpr size_t kMaxPoliceCars = 16;
  static constexpr size_t kMaxPassengers = 32;
  static constexpr size_t kMaxObstacles = 256;
  static constexpr size_t kMaxCoins = 500;

  struct Pose {
    Vec3 position;
    float yaw = 0;
    void Read(DataReader& r);
  };
  struct Zone {
    Vec3 position;
    float yaw = 0;
    Vec3 size{8, 4, 8};
    std::optional<Vec3> walkTarget;  // required
    std::string marker = "ring";     // "ring" or "particles"
    void Read(DataReader& r);
  };
  struct Passenger {
    Vec3 position;
    float yaw = 0;
    int fare = 200;
    float range = 12;
    float exitSpeed = 2.5f;
    int outfit = -1;  // -1: the outfits in turn
    void Read(DataReader& r);
  };
  struct Obstacle {
    std::string templatePath = "Props/Crate";
    Vec3 position;
    float yaw = 0;
    void Read(DataReader& r);
  };

  std::string name;  // "Level3"
  Pose start;
  bool trophyLevel = false;
  bool isBonusLevel = false;
  int bonusLevelTotalCoins = 0;
  std::vector<Zone> zones;
  bool policeActive = false;
  // With the police inactive at the start: they are called out once the vehicle is this far from the start
  // (0: never).
  float policeAlarmRadius = 0;
  std::vector<Pose> police;
  std::vector<Passenger> passengers;
  std::vector<Obstacle> obstacles;
  std::vector<Vec3> coins;

  // Problems met while reading (wrong types, unreadable file) and broken layout rules. A level with problems
  // is not built.
  std::vector<std::string> problems;
  bool Ok() const { return problems.empty(); }

  // Reads the file at `path`; messages name it "levels/<file name>".
  static LevelData Load(const std::string& path, std::string name);
  static LevelData Parse(std::string_view text, std::string name, const std::string& fileName);
  // Reads a whole level from a reader over its file and checks the layout rules.
  static LevelData Read(DataReader& r, std::string name);
  // Appends a problem for each layout rule the level breaks.
  void CheckLayout();
};

}  // namespace ff
