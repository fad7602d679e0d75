#pragma once
#include <string>
#include <string_view>

#include "engine/core/Vec3.h"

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

  // Reads the fields present in a JSON object; absent fields keep the values already in `tuning`.
  // Returns false with a message naming the field when a field has the wrong type or the text is no object.
  static bool FromJson(std::string_view text, CarTuning& tuning, std::string& error);
};

}  // namespace ff
