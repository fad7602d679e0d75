/*
 * Converts four driving inputs into motor torque, brake torque and steering angle on a car's wheel
 * colliders. Move cleans the inputs, reads the forward speed to choose between braking and
 * reversing, then writes all four wheels; nothing carries over from one call to the next except
 * the wheels found.
 */
#include "platform/traffic/CarMover.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace ff {

namespace {

// NaN is tested first because it compares false with both limits and could pass through a clamp.
float Clean(float v, float lo, float hi) {
  return std::isnan(v) ? 0.0f : Mathf::Clamp(v, lo, hi);
}

// Below this forward speed a held foot brake turns into reverse, km/h.
constexpr float kReverseBelow = 1.0f;

}  // namespace

void CarMover::OnStarted() {
  wheels.Find(gameObject());
}

Rigidbody* CarMover::Body() const {
  return gameObject().Get<Rigidbody>();
}

float CarMover::ForwardSpeed() const {
  Rigidbody* rb = Body();
  if (!rb) return 0;
  return Vec3::Dot(rb->Velocity(), transform().Forward()) * 3.6f;
}

void CarMover::Move(float acceleration, float footBrake, float handBrake, float steering) {
  // The wheel pointers below are used unchecked, so an incomplete set ends the call here.
  if (!wheels.Find(gameObject())) return;
  float accel = Clean(acceleration, 0, 1);
  float brake = -Clean(footBrake, -1, 0);
  float hand = Clean(handBrake, 0, 1);
  float steer = Clean(steering, -1, 1);
  float speed = ForwardSpeed();

  float motor = 0, footBraking = 0;
  if (accel > 0 && speed < topSpeed) motor = accel * maxMotorTorque;
  if (brake > 0) {
    // Reverse torque ends at half the top speed, -45 km/h by default. It is subtracted from the
    // motor, so full throttle and full brake at a standstill give 900 - 500 = 400.
    if (speed > kReverseBelow)
      footBraking = brake * maxBrakeTorque;
    else if (speed > -topSpeed * 0.5f)
      motor -= brake * maxReverseTorque;
  }

  for (WheelCollider* w : wheels.All()) w->brakeTorque = footBraking;
  wheels.frontLeft->steerAngle = wheels.frontRight->steerAngle = steer * maxSteerAngle;
  wheels.frontLeft->motorTorque = wheels.frontRight->motorTorque = 0;
  wheels.rearLeft->motorTorque = wheels.rearRight->motorTorque = motor;
  // Runs after the general writes because it overrides them on the rear pair: both brakes in full
  // give 2500 + 5000 = 7500 by default, with no motor.
  if (hand > 0) {
    wheels.rearLeft->brakeTorque = wheels.rearRight->brakeTorque = footBraking + hand * maxHandbrakeTorque;
    wheels.rearLeft->motorTorque = wheels.rearRight->motorTorque = 0;
  }
}

}  // namespace ff
