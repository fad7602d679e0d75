#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ff {

// Designer values of the garage (garage.json): the turning stand in the menu's world that shows the vehicle
// on show, the showroom floor around it, and how the vehicles' pictures are painted. Absent fields keep the
// defaults below; a wrong value is reported naming the file and field, and keeps its default.
struct GarageData {
  Vec3 standPosition{-22, 0, -45};
  float standYaw = 200;
  float degreesPerSecond = 18;
  float standRadius = 3.2f;
  float standHeight = 0.4f;
  Color standColor = Color::FromBytes(38, 166, 154);
  Color standTrim = Color::FromBytes(255, 202, 40);
  // The showroom floor around the stand while the garage is open (the park is hidden meanwhile).
  float floorRadius = 90;
  Color floorColor = Color::FromBytes(55, 84, 106);
  Color floorRing = Color::FromBytes(74, 112, 137);
  int pictureWidth = 600;
  int pictureHeight = 400;
  int thumbnailWidth = 220;
  int thumbnailHeight = 132;
  float pictureYaw = 35;
  float picturePitch = 18;
  std::vector<std::string> problems;

  static GarageData Load(const std::string& path);
  static GarageData FromText(const std::string& text, const std::string& fileName);
};

}  // namespace ff
