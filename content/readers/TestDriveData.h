#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "platform/vehicle/CarTuning.h"

namespace ff {

class DataReader;

// Designer values of the test-drive scene (content/data/test_drive.json): the car's tuning and start, the
// ground, roads and props, the day and night environments, and the HUD texts. Positions are in metres,
// headings (yaw) in degrees.
//
// Limits (beyond them a field is a problem and keeps its default; a list is refused whole): positions within
// ContentLimits::kWorldCoordinate (-1000..1000 m), sizes and the ground within kWorldExtent (0..2000 m), the
// camera offset within kLocalOffset, the car body within kMaxBodySize; at most kMaxRoads roads and kMaxProps
// props; the car's tuning as CarTuning::Read checks it; every other number within a float's range.
struct TestDriveData {
  static constexpr size_t kMaxRoads = 256;
  static constexpr size_t kMaxProps = 1024;
  static constexpr float kMaxBodySize = 20;

  struct Car {
    CarTuning tuning;  // "car" fields named as in CarTuning; absent ones keep its defaults
    Vec3 bodySize{1.9f, 0.8f, 4.2f};
    Color bodyColor = Color::FromBytes(255, 202, 40);
    Color cabinColor = Color::FromBytes(38, 50, 56);
    Color tyreColor = Color::FromBytes(33, 33, 33);
  };
  struct Piece {
    Vec3 position;       // centre on the ground
    Vec3 size{1, 1, 1};  // extents
    float yaw = 0;
    std::string kind;  // props: "tree", "rock", "box"
    void Read(DataReader& r);
  };

  Car car;
  Vec3 startPosition{0, 0.1f, -30};
  // The camera rig: offset from the car in its heading frame, the height it looks at, the lens.
  Vec3 cameraOffset{0, 4.2f, -10};
  float cameraLookHeight = 1.0f;
  float cameraFieldOfView = 55;
  float startYaw = 0;
  float groundSize = 260;
  Color grass = Color::FromBytes(124, 179, 66);
  Color road = Color::FromBytes(240, 210, 150);
  Color roadEdge = Color::FromBytes(255, 236, 179);
  Color trunk = Color::FromBytes(121, 85, 72);
  Color leaves = Color::FromBytes(67, 160, 71);
  Color rock = Color::FromBytes(144, 164, 174);
  Color coral = Color::FromBytes(255, 112, 67);
  Color teal = Color::FromBytes(38, 166, 154);
  std::vector<Piece> roads;
  std::vector<Piece> props;
  float fogStart = 70, fogEnd = 260;
  Vec3 lightEuler{50, -30, 0};  // pitch, yaw, roll of the sun
  std::string speedSuffix = " km/h";
  std::string coinsPrefix = "<#ffca28>$</color> ";
  std::string homeText = "Home";
  std::string pauseText = "Pause";
  std::string resumeText = "Resume";

  // Reads the file; absent fields keep the defaults above, wrong types are logged and keep them too. An
  // absent road or prop list gives none.
  static TestDriveData Load(const std::string& path);
};

}  // namespace ff
