#pragma once
#include "engine/scene/Component.h"
#include "platform/traffic/CarWheels.h"
#include "platform/vehicle/CarTuning.h"

namespace ff {

class Rigidbody;

// The player's car: reads the axes "Horizontal" (steering), "Vertical" (throttle when positive, brake when
// negative), "Reverse" and "Handbrake" every physics step and drives the Rigidbody and four WheelColliders of
// its object. Holding the brake stops the car and holds it; only once it has stood still for the tuning's
// reverseDelay does the same input reverse. The reverse axis backs up at once from a standstill.
class CarController : public Component {
  FF_COMPONENT(CarController)
 public:
  explicit CarController(const CarTuning& tuning = {}) : tuning_(tuning) {}

  CarWheels wheels;  // empty places are filled from the car's children
  // Off: the driver's input is ignored and the car brakes to a stop.
  bool canControl = true;
  // Share of the brake torque applied while the driver gives no input at all (game code sets it, for
  // example inside a stopping area); 0 lets the car coast.
  float assistBrake = 0;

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
  // Seconds the car has stood still (Speed() at or below kStandingSpeed) without a pause.
  float StandingTime() const { return standing_; }
  // Drives backwards under the motor this step.
  bool IsReversing() const { return reversing_; }

  static constexpr float kStandingSpeed = 0.2f;  // km/h

 protected:
  void OnStarted() override;
  void OnPhysicsStep() override;

 private:
  bool Ready();
  void ApplyTuning();

  CarTuning tuning_;
  float sensitivity_ = 1.0f;
  float steer_ = 0;
  float standing_ = 0;
  bool reversing_ = false;
  bool backing_ = false;  // reversed since it last moved forwards
  bool applied_ = false;
  bool warned_ = false;
};

}  // namespace ff
