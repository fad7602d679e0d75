#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "platform/vehicle/ChassisTuning.h"

namespace ff {

class DataReader;

// The police car as police.json describes it: how it drives and how it looks. Absent fields keep these
// values. The body and wheels are its chassis.
struct PoliceCarData : ChassisTuning {
  PoliceCarData()
      : ChassisTuning{.mass = 1250.0f,
                      .centerOfMass = {0, 0.45f, 0},
                      .wheelRadius = 0.36f,
                      .suspensionDistance = 0.25f,
                      .spring = 38000.0f,
                      .damper = 4500.0f,
                      .forwardGrip = 1.2f,
                      .sidewaysGrip = 1.15f} {}

  float throttle = 1100.0f;  // motor torque per back wheel at full throttle, newton metres
  // Air drag on the body: with it the car's top speed settles below the taxi's.
  float linearDamping = 0.17f;
  float angularDamping = 0.6f;
  Vec3 bodySize{1.9f, 0.8f, 4.3f};  // width, height, length of the chassis box
  float sideSensorYaw = 28.0f;      // outward turn of the side sensor rays, degrees

  Color body = Color::FromBytes(250, 250, 250);
  Color lower = Color::FromBytes(21, 33, 74);
  Color glass = Color::FromBytes(40, 52, 70);
  Color trim = Color::FromBytes(38, 42, 48);
  Color redLight = Color::FromBytes(255, 40, 40);
  Color blueLight = Color::FromBytes(40, 110, 255);

  // The largest body extent, metres.
  static constexpr float kMaxBodySize = 20;

  // Reads the fields present into these values (the chassis's as ChassisTuning::Read does); wrong types and
  // numbers beyond their limits are problems on the reader and keep the value. Values that would still
  // break the car are pulled into range afterwards.
  void Read(DataReader& r);
  // Problems (wrong types, numbers beyond their limits) are logged and listed in `problems`.
  static PoliceCarData Load(const std::string& path, std::vector<std::string>* problems = nullptr);
  static PoliceCarData FromText(const std::string& text, const std::string& fileName,
                                std::vector<std::string>* problems = nullptr);
};

}  // namespace ff
