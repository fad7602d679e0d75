#include "game/level/AIDriving.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "game/core/GameTags.h"
#include "game/level/GameManager.h"
#include "game/level/PlayerController.h"

namespace ff {

namespace {

// A ray that starts touching an obstacle reports a distance of zero; the steering formula divides by it.
constexpr float kMinHitDistance = 0.001f;

// The steer is 7 degrees for a hit at 10, 35 at 2 and 70 at 1.
float SideSteer(float sign, float distance) {
  return sign * AIDriving::kMaxBearing / (std::max(distance, kMinHitDistance) * 0.5f);
}

}  // namespace

void AIDriving::OnStarted() {
  if (rb) rb->SetCenterOfMass(centerOfMass);
  if (GameObject* taxi = gameObject().engine().FindTagged(GameTags::kPlayer)) {
    Player = &taxi->transform();
    target = Player;
  } else {
    Log::Warning("AIDriving: no object tagged Player; " + gameObject().Name() + " stays frozen");
    warnedNoTaxi_ = true;
  }
}

PlayerController* AIDriving::Taxi() const {
  return Player ? Player->gameObject().Get<PlayerController>() : nullptr;
}

void AIDriving::OnFrame() {
  PlayerController* taxi = Taxi();
  if (!taxi && !warnedNoTaxi_) {
    Log::Warning("AIDriving: the taxi is gone; " + gameObject().Name() + " freezes");
    warnedNoTaxi_ = true;
  }
  // Nothing makes the body dynamic again: a car that once sees no chase stays where it is.
  if ((!taxi || !taxi->policeChase) && rb) rb->SetKinematic(true);

  // Steer has not run yet, so this judges the turn by the previous frame's steering; Steer may
  // still replace the result with -5.
  throttlecontrol = std::fabs(directional) < 10.0f ? 1.0f : 0.7f;
  Steer();

  // With a throttle of 600 this gives 600 straight on, 420 in turns and -3000 when backing up.
  drivingforce = throttlecontrol * throttle;
  if (wheelBR) wheelBR->motorTorque = drivingforce;
  if (wheelBL) wheelBL->motorTorque = drivingforce;
  wheelangle = directional;
  if (wheelFR) wheelFR->steerAngle = wheelangle;
  if (wheelFL) wheelFL->steerAngle = wheelangle;

  PlaceWheel(wheelFR, wheelFRg);
  PlaceWheel(wheelFL, wheelFLg);
  PlaceWheel(wheelBR, wheelBRg);
  PlaceWheel(wheelBL, wheelBLg);
}

void AIDriving::Steer() {
  if (targeter && target) {
    targeter->LookAt(*target);
    float yaw = targeter->LocalEuler().y;
    // Maps the angle to -180..180, so 350 becomes -10, a slight left; unmapped, it would clamp to
    // 35, hard right.
    if (yaw > 180.0f) yaw -= 360.0f;
    directional = Mathf::Clamp(yaw, -kMaxBearing, kMaxBearing);
  }
  RaycastHit hit;
  // The side rays push the steering away from what they see, harder the closer it is, past the bearing limit.
  if (right && Physics::Raycast(right->Position(), right->Forward(), kSideRayLength, hit))
    directional = SideSteer(-1.0f, hit.distance);
  // Tested second, so the left ray decides when both sides see something.
  if (left && Physics::Raycast(left->Position(), left->Forward(), kSideRayLength, hit))
    directional = SideSteer(1.0f, hit.distance);
  // Comes last so that it flips whichever steering was chosen above: in reverse, opposite wheels
  // swing the nose the same way.
  if (front && Physics::Raycast(front->Position(), front->Forward(), kFrontRayLength, hit)) {
    throttlecontrol = -5.0f;
    directional = -directional;
  }
}

void AIDriving::PlaceWheel(WheelCollider* wheel, GameObject* visible) {
  if (!wheel) return;
  wheel->GetWorldPose(wheelpos, wheelrot);
  if (visible) visible->transform().SetPositionAndRotation(wheelpos, wheelrot);
}

void AIDriving::OnPhysicsStep() {
  // The force acts along the car's own down axis, not the world's; at 10 metres per second it is
  // 7000 newtons.
  if (rb) rb->AddForce(transform().Up() * (-kDownforcePerSpeed * rb->Speed()));
  lighttime += 1;
  // The count must reach 11 to pass the limit of 10, so the lights switch on every eleventh step.
  if (lighttime > kLightSteps) {
    lighttime = 0;
    if (lightchange) {
      if (blue) blue->SetActive(false);
      if (red) red->SetActive(true);
    } else {
      if (blue) blue->SetActive(true);
      if (red) red->SetActive(false);
    }
    lightchange = !lightchange;
  }
}

void AIDriving::OnCollisionBegan(const Collision& collision) {
  GameObject* other = collision.otherBody ? &collision.otherBody->gameObject() : collision.otherObject;
  if (!other) return;
  GameObject& root = other->transform().Root().gameObject();
  if (!root.HasTag(GameTags::kPlayer)) return;
  PlayerController* taxi = root.Get<PlayerController>();
  if (!taxi || taxi->hitCounter > 2) return;
  // A run that has ended, by a time-out or a delivery, takes no more hits: they would count toward a
  // wreck that can no longer happen and show on the result screen.
  if (GameManager::instace && GameManager::instace->RunEnded()) return;
  long long step = gameObject().engine().PhysicsStepCount();
  if (lastHitStep_ >= 0 && step - lastHitStep_ < kSameCollisionSteps) return;
  lastHitStep_ = step;

  taxi->hitCounter += 1;
  Log::Info("Police hit: " + std::to_string(taxi->hitCounter));
  if (taxi->hitCounter == 2 && taxi->smokeParticles) taxi->smokeParticles->SetActive(true);
  if (taxi->hitCounter == 3) {
    if (rb) rb->SetKinematic(true);
    taxi->TrophyLevelDeactive();
    if (GameManager::instace) GameManager::instace->QuestFail();
    Log::Info("Level Failed Car Destroyed");
  }
}

}  // namespace ff
