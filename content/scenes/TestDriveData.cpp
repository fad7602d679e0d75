/*
 * Reads the test drive's car, camera, colours, layout and HUD texts from one JSON file into a
 * TestDriveData returned by value. Nested objects are read by callbacks that write straight into
 * the result. Three car values are then held to a minimum, so code that builds the car can rely on
 * them being positive.
 */
#include "content/scenes/TestDriveData.h"

#include <algorithm>

#include "engine/data/DataReader.h"

namespace ff {
namespace {

// Shared by the roads and the props, so an entry of either list has the same four fields.
void ReadPiece(DataReader& r, TestDriveData::Piece& p) {
  r.Read("position", p.position);
  r.Read("size", p.size);
  r.Read("yaw", p.yaw);
  r.Read("kind", p.kind);
}

}  // namespace

TestDriveData TestDriveData::Load(const std::string& path) {
  TestDriveData d;
  DataReader r = DataReader::FromFile(path);
  r.Object("car", [&](DataReader& c) {
    CarTuning& t = d.car.tuning;
    c.Read("mass", t.mass);
    c.Read("centerOfMass", t.centerOfMass);
    c.Read("motorTorque", t.motorTorque);
    c.Read("reverseTorque", t.reverseTorque);
    c.Read("brakeTorque", t.brakeTorque);
    c.Read("handbrakeTorque", t.handbrakeTorque);
    c.Read("topSpeed", t.topSpeed);
    c.Read("reverseTopSpeed", t.reverseTopSpeed);
    c.Read("maxSteerAngle", t.maxSteerAngle);
    c.Read("highSpeedSteerAngle", t.highSpeedSteerAngle);
    c.Read("steerSpeed", t.steerSpeed);
    c.Read("wheelRadius", t.wheelRadius);
    c.Read("suspensionDistance", t.suspensionDistance);
    c.Read("spring", t.spring);
    c.Read("damper", t.damper);
    c.Read("forwardGrip", t.forwardGrip);
    c.Read("sidewaysGrip", t.sidewaysGrip);
    c.Read("downforce", t.downforce);
    // The body's size and colours share the "car" object with the tuning in the file, but are
    // stored beside the tuning, not in it.
    c.Read("bodySize", d.car.bodySize);
    c.Read("bodyColor", d.car.bodyColor);
    c.Read("cabinColor", d.car.cabinColor);
  });
  // Done after the "car" object has been read, so the limits hold whether a value came from the
  // file or from the defaults. A mass of 0 becomes 1, while 1200 is left alone; there is no upper
  // limit.
  d.car.tuning.mass = std::max(d.car.tuning.mass, 1.0f);
  // The radius sets the tyre's scale, the ride height and the wheel mounts, so zero would flatten
  // the wheels to nothing.
  d.car.tuning.wheelRadius = std::max(d.car.tuning.wheelRadius, 0.05f);
  d.car.tuning.suspensionDistance = std::max(d.car.tuning.suspensionDistance, 0.01f);
  r.Read("startPosition", d.startPosition);
  r.Read("startYaw", d.startYaw);
  r.Read("groundSize", d.groundSize);
  r.Object("camera", [&](DataReader& c) {
    c.Read("offset", d.cameraOffset);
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
  // The reader calls ReadPiece for the entries of the list, and the same function serves both
  // lists.
  r.List<Piece>("roads", d.roads, ReadPiece);
  r.List<Piece>("props", d.props, ReadPiece);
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
