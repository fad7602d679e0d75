/*
 * Turns the driver's axes into wheel torques and steering once per physics step. Each step first
 * makes sure the body and wheels are there and the tuning is applied, then measures speed, picks
 * either motor or brake from the inputs, and writes the result to the wheels. Standing time and
 * the backing flag carry over between steps and decide whether the brake input holds the car or
 * reverses it.
 */
#include "platform/vehicle/CarController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"

namespace ff {

namespace {
// Below this forward speed (km/h) the throttle input stops braking a reversing car and drives forward.
constexpr float kStandstill = 1.0f;
// The motor fades out over this many km/h below the top speed.
constexpr float kTopSpeedFade = 8.0f;
}  // namespace

float CarController::Speed() const {
  Rigidbody* rb = gameObject().Get<Rigidbody>();
  if (!rb) return 0;
  Vec3 v = rb->Velocity();
  return std::sqrt(v.x * v.x + v.z * v.z) * 3.6f;
}

float CarController::ForwardSpeed() const {
  Rigidbody* rb = gameObject().Get<Rigidbody>();
  if (!rb) return 0;
  return Vec3::Dot(rb->Velocity(), transform().Forward()) * 3.6f;
}

void CarController::SetTuning(const CarTuning& tuning) {
  tuning_ = tuning;
  applied_ = false;
  // Before the start only the tuning is stored; OnStarted then applies it through the same path.
  if (HasStarted()) Ready();
}

void CarController::SetSteeringSensitivity(float factor) {
  // Zero, negative and non-finite factors all become 0, which switches steering off.
  sensitivity_ = std::isfinite(factor) && factor > 0 ? factor : 0.0f;
}

void CarController::OnStarted() {
  Ready();
}

bool CarController::Ready() {
  Rigidbody* rb = gameObject().Get<Rigidbody>();
  if (!rb || !wheels.Find(gameObject())) {
    // Ready runs every physics step, so the flag limits the warning to one per controller.
    if (!warned_)
      Log::Warning("car controller on " + gameObject().Path() + " needs a Rigidbody and four WheelColliders");
    warned_ = true;
    return false;
  }
  if (!applied_) ApplyTuning();
  return true;
}

// Relies on Ready having found the body and all four wheels; neither is checked again here.
void CarController::ApplyTuning() {
  Rigidbody* rb = gameObject().Get<Rigidbody>();
  rb->SetMass(tuning_.mass);
  rb->SetCenterOfMass(tuning_.centerOfMass);
  rb->SetDamping(0.01f, 0.3f);
  for (WheelCollider* w : wheels.All()) {
    w->radius = tuning_.wheelRadius;
    w->suspensionDistance = tuning_.suspensionDistance;
    w->spring = tuning_.spring;
    w->damper = tuning_.damper;
    w->forwardGrip = tuning_.forwardGrip;
    w->sidewaysGrip = tuning_.sidewaysGrip;
  }
  applied_ = true;
}

void CarController::OnPhysicsStep() {
  if (!Ready()) return;
  Rigidbody* rb = gameObject().Get<Rigidbody>();
  const float dt = Time::DeltaTime();
  const float forward = ForwardSpeed();

  // A single step above the standing speed restarts the count from 0.
  standing_ = Speed() <= kStandingSpeed ? standing_ + dt : 0;

  float steerInput = 0, throttle = 0, handbrake = 0, reverse = 0;
  if (canControl) {
    steerInput = Mathf::Clamp(InputAxes::Get(AxisNames::kHorizontal) * sensitivity_, -1.0f, 1.0f);
    throttle = InputAxes::Get(AxisNames::kVertical);
    handbrake = Mathf::Clamp01(InputAxes::Get(AxisNames::kHandbrake));
    reverse = Mathf::Clamp01(InputAxes::Get(AxisNames::kReverse));
  }

  // Less lock at speed keeps the car on the road.
  float speedShare = Mathf::Clamp01(std::fabs(forward) / std::max(tuning_.topSpeed, 1.0f));
  // With the default tuning, 60 km/h is half of the top speed of 120, so the lock is halfway from
  // 32 to 12: 22 degrees.
  float maxAngle = Mathf::LerpUnclamped(tuning_.maxSteerAngle, tuning_.highSpeedSteerAngle, speedShare);
  steer_ = Mathf::MoveTowards(steer_, steerInput * maxAngle, tuning_.steerSpeed * dt);

  float motor = 0, brake = 0;
  reversing_ = false;
  // Once backing_ is set, the brake input keeps reversing without a new delay. Rolling forward,
  // pressing the throttle or losing control clears it, and the delay applies again.
  if (forward > kStandstill || throttle > 0 || !canControl) backing_ = false;
  // The motor fades near the limit: at -26 km/h with a reverse top speed of 30, (30 - 26) / 8
  // leaves half the torque. Forward speed is negative here, hence the sum.
  auto reverseMotor = [&](float amount) {
    reversing_ = backing_ = true;
    motor =
        -amount * tuning_.reverseTorque * Mathf::Clamp01((tuning_.reverseTopSpeed + forward) / kTopSpeedFade);
  };
  if (!canControl) {
    brake = tuning_.brakeTorque;
  } else if (throttle > 0) {
    if (forward < -kStandstill)
      brake = throttle * tuning_.brakeTorque;
    else
      motor = throttle * tuning_.motorTorque * Mathf::Clamp01((tuning_.topSpeed - forward) / kTopSpeedFade);
  } else if (reverse > 0) {
    if (forward > kStandstill)
      brake = reverse * tuning_.brakeTorque;
    else
      reverseMotor(reverse);
  } else if (throttle < 0) {
    // Backing up already, the brake input keeps reversing; moving forwards, or not yet stood still long
    // enough, it brakes and holds the car.
    if (forward <= kStandstill && (backing_ || standing_ >= tuning_.reverseDelay))
      reverseMotor(-throttle);
    else
      brake = -throttle * tuning_.brakeTorque;
  } else if (handbrake <= 0) {
    brake = Mathf::Clamp01(assistBrake) * tuning_.brakeTorque;
  }

  // Every wheel is rewritten each step, so no torque from the previous step lingers; the lines
  // below then add the rear wheels' share.
  for (WheelCollider* w : wheels.All()) {
    w->brakeTorque = brake;
    w->motorTorque = 0;
  }
  wheels.frontLeft->steerAngle = wheels.frontRight->steerAngle = steer_;
  // The handbrake cuts the motor, so the two never work against each other on the rear wheels.
  wheels.rearLeft->motorTorque = wheels.rearRight->motorTorque = handbrake > 0 ? 0 : motor;
  if (handbrake > 0)
    wheels.rearLeft->brakeTorque = wheels.rearRight->brakeTorque =
        brake + handbrake * tuning_.handbrakeTorque;

  float v = rb->Speed();
  // Grows with the square of speed: at 20 m/s the default 6 presses down with 2400 N along the
  // car's own axis.
  if (tuning_.downforce > 0) rb->AddForce(transform().Up() * (-tuning_.downforce * v * v));
}

}  // namespace ff
