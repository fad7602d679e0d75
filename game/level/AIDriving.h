#pragma once
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace ff {

class PlayerController;
class Rigidbody;
class WheelCollider;

// A police car on four wheel colliders. While the taxi's chase is on it steers toward the taxi, dodges what
// its three sensor rays see and backs up from what is right ahead; a downforce grows with its speed and the
// light bar flashes. Every collision with the taxi counts a hit on the taxi's shared counter: the second
// makes it smoke, the third wrecks it and fails the level. Once it sees no chase the car freezes for good.
class AIDriving : public Component {
  FF_COMPONENT(AIDriving)
 public:
  // The front pair steers, the back pair drives.
  Ref<WheelCollider> wheelFR, wheelFL, wheelBR, wheelBL;
  // The visible wheels, put at their colliders' poses every frame.
  Ref<GameObject> wheelFRg, wheelFLg, wheelBRg, wheelBLg;
  float throttle = 600.0f;  // motor torque at full throttle, newton metres
  float drivingforce = 0;   // torque on each back wheel this frame
  float wheelangle = 0;     // front wheel angle this frame, degrees
  Ref<Rigidbody> rb;
  Vec3 centerOfMass;  // given to rb at start, in the body's frame
  Vec3 wheelpos;
  Quat wheelrot;
  Ref<Transform> target;      // the taxi
  Ref<Transform> targeter;    // a child turned toward the target to read the bearing
  float throttlecontrol = 1;  // 1 straight on, 0.7 in turns, -5 backing up
  float directional = 0;      // steering, degrees
  // Origins of the sensor rays; each looks along its own forward axis.
  Ref<Transform> right, left, front;
  Ref<GameObject> red, blue;
  bool lightchange = false;  // the blue light is on
  float lighttime = 0;       // physics steps since the last switch
  float range = 10.0f;       // length of the rays drawn for the designer; driving uses fixed lengths

  static constexpr float kMaxBearing = 35.0f;
  static constexpr float kSideRayLength = 10.0f;
  static constexpr float kFrontRayLength = 5.0f;
  static constexpr float kDownforcePerSpeed = 700.0f;  // newtons per metre per second
  static constexpr int kLightSteps = 10;               // the bar switches once the count exceeds this
  static constexpr int kSameCollisionSteps = 25;       // half a second of physics steps

  Transform* PlayerTransform() const { return Player.get(); }

 protected:
  void OnStarted() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnCollisionBegan(const Collision& collision) override;

 private:
  PlayerController* Taxi() const;
  void Steer();
  void PlaceWheel(WheelCollider* wheel, GameObject* visible);

  Ref<Transform> Player;
  // Physics step of this car's last counted hit on the taxi. The bodies of two cars that ram and push each
  // other part and touch again for a few steps; touches that begin this soon after the counted hit belong to
  // the same collision, as do touches of several of the taxi's colliders in one step. Ignored touches do not
  // move it, so a car that keeps re-touching scores again once the window has passed.
  long long lastHitStep_ = -1;
  bool warnedNoTaxi_ = false;
};

}  // namespace ff
