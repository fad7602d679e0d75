#pragma once
#include <string>
#include <string_view>

#include "engine/core/Vec3.h"
#include "platform/vehicle/ChassisTuning.h"

namespace ff {
class DataReader;
}

namespace ff {

// How a player's car drives; content data fills it per vehicle. The body and wheels are its chassis.
struct CarTuning : ChassisTuning {
  CarTuning()
      : ChassisTuning{.mass = 1200.0f,
                      .centerOfMass = {0, 0.35f, 0.1f},
                      .wheelRadius = 0.35f,
                      .suspensionDistance = 0.25f,
                      .spring = 38000.0f,
                      .damper = 4500.0f,
                      .forwardGrip = 1.3f,
                      .sidewaysGrip = 1.2f} {}

  float motorTorque = 1000.0f;  // per driven (rear) wheel, newton metres
  float reverseTorque = 700.0f;
  float brakeTorque = 3000.0f;        // per wheel
  float handbrakeTorque = 6000.0f;    // rear wheels
  float topSpeed = 120.0f;            // km/h
  float reverseTopSpeed = 30.0f;      // km/h
  float maxSteerAngle = 32.0f;        // degrees at standstill
  float highSpeedSteerAngle = 12.0f;  // degrees at top speed
  float steerSpeed = 160.0f;          // degrees per second the wheels turn
  float downforce = 6.0f;             // newtons per (m/s)^2
  // Seconds the car must have stood still under the brake before the brake input starts reversing.
  float reverseDelay = 0.5f;
  // Share of brakeTorque a stopping aid applies while the driver lets go inside a place to stop; 0.06 slows
  // the car by about 7 km/h a second.
  float stopAssistBrake = 0.06f;

  // Reads the fields present (named as above, the chassis's as ChassisTuning::Read does) into this tuning;
  // absent fields keep their values. A wrong type, a number beyond a float or beyond its range is a problem
  // on the reader and keeps that field's value.
  void Read(DataReader& r);
  // Reads a JSON object of tuning fields into `tuning`. Returns false with the problems (each naming its
  // field) in `error` and leaves `tuning` unchanged when a field is wrong or the text is no object.
  static bool FromJson(std::string_view text, CarTuning& tuning, std::string& error);
};

}  // namespace ff
