#pragma once
#include "engine/scene/Component.h"
#include "platform/traffic/CarWheels.h"
#include "platform/vehicle/CarTuning.h"

namespace ff {

class Rigidbody;

// The player's car: reads the axes "Horizontal" (steering), "Vertical" (throttle; brake, then reverse, when
// negative) and "Handbrake" every physics step and drives the Rigidbody and four WheelColliders of its
// object.
class CarController : public Component {
  FF_COMPONENT(CarController)
 public:
  explicit CarController(const CarTuning& tuning = {}) : tuning_(tuning) {}

  CarWheels wheels;  // empty places are filled from the car's children
  // Off: the driver's input is ignored and the car brakes to a stop.
  bool canControl = true;

  // The speed reading in km/h: the body's horizontal speed in m/s times 3.6, so a car settling on its
  // suspension reads as standing.
  float Speed() const;
  // Along the car's forward axis, km/h; negative when reversing.
  float ForwardSpeed() const;

  void SetTuning(const CarTuning& tuning);
  const CarTuning& Tuning() const { return tuning_; }
  // Scales the steering input (stored setting); 1 by default, never negative.
  void SetSteeringSensitivity(float factor);
  float SteeringSensitivity() const { return sensitivity_; }
  // Current front wheel angle in degrees.
  float SteerAngle() const { return steer_; }

 protected:
  void OnStarted() override;
  void OnPhysicsStep() override;

 private:
  bool Ready();
  void ApplyTuning();

  CarTuning tuning_;
  float sensitivity_ = 1.0f;
  float steer_ = 0;
  bool applied_ = false;
  bool warned_ = false;
};

}  // namespace ff
