/*
 * Reads the test-drive scene's values over the struct's defaults, section by section, and then
 * raises three of the car's numbers to a working minimum. Roads and props share one piece type and
 * one reading function and differ only in their limit.
 */
#include "content/readers/TestDriveData.h"

#include <algorithm>

#include "content/common/ContentLimits.h"
#include "engine/data/DataReader.h"

namespace ff {
namespace {

// A plain function with the callback shape the list reader takes, forwarding to the piece's own
// method.
void ReadPiece(DataReader& r, TestDriveData::Piece& p) {
  p.Read(r);
}

}  // namespace

void TestDriveData::Piece::Read(DataReader& r) {
  // Position and size are checked against the world limits; yaw and kind are taken without a range
  // or a list of choices here.
  r.Read("position", position, ContentLimits::kWorldCoordinate);
  r.Read("size", size, ContentLimits::kWorldExtent);
  r.Read("yaw", yaw);
  r.Read("kind", kind);
}

TestDriveData TestDriveData::Load(const std::string& path) {
  TestDriveData d;
  DataReader r = DataReader::FromFile(path);
  r.Object("car", [&](DataReader& c) {
    d.car.tuning.Read(c);
    c.Read("bodySize", d.car.bodySize, FloatRange{0, TestDriveData::kMaxBodySize});
    c.Read("bodyColor", d.car.bodyColor);
    c.Read("cabinColor", d.car.cabinColor);
    c.Read("tyreColor", d.car.tyreColor);
  });
  // The floors sit outside the "car" callback, so they hold even when the file has no such object.
  // A mass of 0 becomes 1, a wheel radius of 0.01 becomes 0.05, and larger values pass unchanged.
  d.car.tuning.mass = std::max(d.car.tuning.mass, 1.0f);
  d.car.tuning.wheelRadius = std::max(d.car.tuning.wheelRadius, 0.05f);
  d.car.tuning.suspensionDistance = std::max(d.car.tuning.suspensionDistance, 0.01f);
  r.Read("startPosition", d.startPosition, ContentLimits::kWorldCoordinate);
  r.Read("startYaw", d.startYaw);
  r.Read("groundSize", d.groundSize, ContentLimits::kWorldExtent);
  r.Object("camera", [&](DataReader& c) {
    c.Read("offset", d.cameraOffset, ContentLimits::kLocalOffset);
    c.Read("lookHeight", d.cameraLookHeight);
    c.Read("fieldOfView", d.cameraFieldOfView);
  });
  r.Object("colors", [&](DataReader& c) {
    c.Read("grass", d.grass);
    c.Read("road", d.road);
    c.Read("roadEdge", d.roadEdge);
    c.Read("trunk", d.trunk);
    c.Read("leaves", d.leaves);
    c.Read("rock", d.rock);
    c.Read("coral", d.coral);
    c.Read("teal", d.teal);
  });
  // An entry starts from a default piece, so one without a size is 1 by 1 by 1.
  r.List<Piece>("roads", d.roads, ReadPiece, kMaxRoads);
  r.List<Piece>("props", d.props, ReadPiece, kMaxProps);
  r.Read("fogStart", d.fogStart);
  r.Read("fogEnd", d.fogEnd);
  r.Read("lightEuler", d.lightEuler);
  r.Object("hud", [&](DataReader& h) {
    h.Read("speedSuffix", d.speedSuffix);
    h.Read("coinsPrefix", d.coinsPrefix);
    h.Read("homeText", d.homeText);
    h.Read("pauseText", d.pauseText);
    h.Read("resumeText", d.resumeText);
  });
  return d;
}

}  // namespace ff
