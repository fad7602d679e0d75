#pragma once
#include <string>
#include <string_view>

#include "engine/core/Vec3.h"

namespace ff {
class DataReader;
}

namespace ff {

// How a player's car drives; content data fills it per vehicle.
struct CarTuning {
  float mass = 1200.0f;               // kg
  Vec3 centerOfMass{0, 0.35f, 0.1f};  // in the car's frame
  float motorTorque = 1000.0f;        // per driven (rear) wheel, newton metres
  float reverseTorque = 700.0f;
  float brakeTorque = 3000.0f;        // per wheel
  float handbrakeTorque = 6000.0f;    // rear wheels
  float topSpeed = 120.0f;            // km/h
  float reverseTopSpeed = 30.0f;      // km/h
  float maxSteerAngle = 32.0f;        // degrees at standstill
  float highSpeedSteerAngle = 12.0f;  // degrees at top speed
  float steerSpeed = 160.0f;          // degrees per second the wheels turn
  float wheelRadius = 0.35f;
  float suspensionDistance = 0.25f;
  float spring = 38000.0f;
  float damper = 4500.0f;
  float forwardGrip = 1.3f;
  float sidewaysGrip = 1.2f;
  float downforce = 6.0f;  // newtons per (m/s)^2
  // Seconds the car must have stood still under the brake before the brake input starts reversing.
  float reverseDelay = 0.5f;
  // Share of brakeTorque a stopping aid applies while the driver lets go inside a place to stop; 0.06 slows
  // the car by about 7 km/h a second.
  float stopAssistBrake = 0.06f;

  // The largest centre-of-mass offset from the car's origin, metres on each axis.
  static constexpr float kMaxCenterOffset = 10;

  // Reads the fields present (named as above) into this tuning; absent fields keep their values. A wrong
  // type, a number beyond a float, a centre of mass beyond kMaxCenterOffset, or a mass or wheel radius that
  // is not positive is a problem on the reader and keeps that field's value.
  void Read(DataReader& r);
  // Reads a JSON object of tuning fields into `tuning`. Returns false with the problems (each naming its
  // field) in `error` and leaves `tuning` unchanged when a field is wrong or the text is no object.
  static bool FromJson(std::string_view text, CarTuning& tuning, std::string& error);
};

}  // namespace ff
