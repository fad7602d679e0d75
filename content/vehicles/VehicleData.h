#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "game/level/DrivingStats.h"
#include "platform/vehicle/CarTuning.h"

namespace ff {

class DataReader;

// One vehicle of the garage as vehicles.json describes it: the garage entry's values, its information card,
// its livery and its driving tuning. The list order is the garage order: entry i has playerID i and is the
// template "Vehicles/i".
struct VehicleData {
  struct Album {
    std::string period, when, where, length, height, weight, diet, posture;
  };
  // style: "sedan", "jeep", "van", "sport", "bus" or "limo"; ornament: "claws", "horns", "plates", "teeth",
  // "neck" or "wings".
  struct Look {
    std::string style = "sedan";
    std::string ornament = "claws";
    Color body = Color::FromBytes(255, 202, 40);
    Color cabin = Color::FromBytes(55, 71, 79);
    Color stripe = Color::FromBytes(38, 166, 154);
    Color trim = Color::FromBytes(38, 50, 56);
    Color sign = Color::FromBytes(255, 245, 157);
  };

  std::string name = "Taxi";
  int playerID = 0;
  int price_Coins = 0;
  int price_Ads = 0;
  int price_upgrade = 300;
  int minSpecs = 20;
  int maxSpecs = 60;
  std::string quality = "Common";
  Album album;
  Look look;
  Vec3 size{1.9f, 0.75f, 4.2f};  // body width, height, length
  CarTuning tuning;

  // Limits: at most kMaxVehicles entries (a longer list is refused and no vehicle loads); size is clamped to
  // a drivable body; tuning as CarTuning::Read checks it. Prices are 0 to kMaxPrice coins (price_Ads 0 to
  // kMaxAdsPrice videos); minSpecs and maxSpecs lie in 0 to kMaxSpec, with maxSpecs at or above minSpecs by
  // a whole number of kSpecStep (the step of one upgrade), else both keep their defaults.
  static constexpr size_t kMaxVehicles = 32;
  static constexpr int kMaxPrice = 1000000000;
  static constexpr int kMaxAdsPrice = 1000;
  static constexpr int kMaxSpec = 1000;
  static constexpr int kSpecStep = 10;

  // Reads one entry of the list; absent or wrong fields keep the values above (wrong ones are problems).
  void Read(DataReader& r);
  // The garage list; problems (wrong types, numbers out of range, a playerID out of order, no vehicle at
  // all) are logged and listed in `problems`. An empty list means nothing loaded.
  static std::vector<VehicleData> Load(const std::string& path, std::vector<std::string>* problems = nullptr);
  static std::vector<VehicleData> FromText(const std::string& text, const std::string& fileName,
                                           std::vector<std::string>* problems = nullptr);
  // vehicles.json of the content data folder, loaded once.
  static const std::vector<VehicleData>& Default();

  // The file's "headlights": what every vehicle lights by night, the glow over its lamps and the beam it
  // casts on the road ahead (alpha 0 to 1, length and width 1 to 60 metres).
  struct Headlights {
    Color glow = Color::FromBytes(255, 253, 231);
    Color beam = Color::FromBytes(255, 248, 225);
    float beamAlpha = 0.45f;
    float length = 16;
    float width = 9;
  };
  static Headlights ReadHeadlights(DataReader& r);
  static const Headlights& DefaultHeadlights();

  // The file's "statEffects": how the four stats change the way every vehicle drives. The stat values lie in
  // 0 to kMaxSpec with highest above lowest (else both keep their defaults); each gain lies in 0 to
  // kMaxStatGain and crashKeep in 0 to 1, so no stat ever makes a vehicle slower, blunter or narrower.
  static constexpr float kMaxStatGain = 1.0f;
  static StatEffects ReadEffects(DataReader& r);
  static StatEffects EffectsFromText(const std::string& text, const std::string& fileName,
                                     std::vector<std::string>* problems = nullptr);
  // The effects of vehicles.json of the content data folder, loaded once.
  static const StatEffects& DefaultEffects();
};

}  // namespace ff
