#pragma once
#include "engine/core/Vec3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Transform;

// Carries the main camera behind a vehicle. The camera is a child of the rig's object; the rig follows the
// target with damped position and heading, so the camera's own local pose stays zero unless game code moves
// it.
//
// The rig keeps the camera out of scenery: it looks from a pivot above the target (over its roof) toward
// where the camera would go, with a few rays spread over the camera's radius, and when something of
// `obstacleGroups` is in the way it pulls the camera in in front of it at once; it eases back out with the
// follow damping once the way is clear. Since the pivot stands over the target's roof and the offset is
// higher still, the camera never enters the target either.
//
// While the target backs up faster than `reverseLookKmh` the rig swings round to look back over it, the way
// it is going, and it turns back behind the target once the target moves forward again.
class CameraRig : public Component {
  FF_COMPONENT(CameraRig)
 public:
  Ref<Transform> target;
  Vec3 offset{0, 2.6f, -6.0f};  // from the target, in a frame turned by the target's heading only
  float lookHeight = 1.0f;      // the rig looks at this point above the target
  float followDamping = 8.0f;   // share of the remaining distance covered per second
  float headingDamping = 4.0f;  // share of the remaining heading turned per second
  float pivotHeight = 2.5f;     // above the target: where the rig looks for obstacles from
  float cameraRadius = 0.4f;    // the camera keeps this far from an obstacle
  float minDistance = 0.5f;     // from the pivot, however close the obstacle
  int obstacleGroups = PhysicsWorld::kStaticGroup;  // broad-phase groups the camera keeps out of
  float reverseLookKmh = 6;                         // backing up faster than this looks back; 0: never

  // Jumps to where the rig wants to be.
  void Snap();
  float Heading() const { return heading_; }
  // The camera was pulled in front of an obstacle at the last placement.
  bool PulledIn() const { return pulledIn_; }
  // Looking back over a target that backs up.
  bool LookingBack() const { return lookingBack_; }

 protected:
  void OnStarted() override { Snap(); }
  void OnLateFrame() override;

 private:
  void Place(Vec3 position);
  Vec3 KeepClear(const Vec3& position);
  void FollowDirection(float dt);
  float heading_ = 0;
  bool pulledIn_ = false;
  bool lookingBack_ = false;
  bool seen_ = false;  // lastPosition_ holds the target's place at the last frame
  Vec3 lastPosition_;
};

}  // namespace ff
