#pragma once
#include "engine/scene/Component.h"
#include "platform/traffic/CarWheels.h"

namespace ff {

class Rigidbody;

// Drives a car of the traffic through its four wheel colliders. The rear pair drives and takes the hand
// brake; the front pair steers.
class CarMover : public Component {
  FF_COMPONENT(CarMover)
 public:
  CarWheels wheels;               // empty places are filled from the car's children when first needed
  float maxMotorTorque = 900.0f;  // per driven wheel, newton metres
  float maxReverseTorque = 500.0f;
  float maxBrakeTorque = 2500.0f;  // per wheel
  float maxHandbrakeTorque = 5000.0f;
  float maxSteerAngle = 30.0f;  // degrees
  float topSpeed = 90.0f;       // km/h

  // acceleration: 0..1 drives forward (negative values are ignored). footBrake: 0..-1 brakes, and drives
  // backward once the car has stopped (positive values are ignored). handBrake: 0..1 on the rear wheels.
  // steering: -1 (left) .. 1 (right). Each is clamped to its range; not-a-number counts as 0.
  void Move(float acceleration, float footBrake, float handBrake, float steering);

  // Along the car's forward axis, km/h; negative when rolling backward.
  float ForwardSpeed() const;

 protected:
  void OnStarted() override;

 private:
  Rigidbody* Body() const;
};

}  // namespace ff
