#pragma once
#include "engine/core/Vec3.h"

namespace ff {

class DataReader;

// The body and wheels of a four-wheeled car: what the taxi's tuning and the police car's data share. Each
// of them starts from its own values (handed to the constructor); Read() is the one reader of these fields.
struct ChassisTuning {
  float mass = 1200.0f;               // kg
  Vec3 centerOfMass{0, 0.35f, 0.1f};  // in the car's frame
  float wheelRadius = 0.35f;
  float suspensionDistance = 0.25f;
  float spring = 38000.0f;
  float damper = 4500.0f;
  float forwardGrip = 1.3f;
  float sidewaysGrip = 1.2f;

  // The largest centre-of-mass offset from the car's origin, metres on each axis.
  static constexpr float kMaxCenterOffset = 10;

  // Reads the fields present (named as above); absent fields keep their values. A wrong type, a number
  // beyond a float, a centre of mass beyond kMaxCenterOffset, or a mass, wheel radius or suspension travel
  // that is not positive is a problem on the reader (naming the field) and keeps that field's value.
  void Read(DataReader& r);
};

}  // namespace ff
