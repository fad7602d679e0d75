/*
 * Follows the target each late frame: the rig works out whether it backs up, eases heading and
 * position toward their goals, then pulls the position clear of obstacles and aims the camera. The
 * eased heading lives on between frames, so each step starts where the last one ended. Snap and
 * OnLateFrame return early without a target, which lets the helpers use it unchecked.
 */
#include "platform/vehicle/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace ff {

namespace {
// Heading of a transform about the vertical axis, degrees; a transform pointing straight up keeps `fallback`.
float HeadingOf(const Transform& t, float fallback) {
  Vec3 f = t.Forward();
  // With almost no horizontal part the angle would be noise, so the caller's last heading stands.
  if (f.x * f.x + f.z * f.z < 1e-8f) return fallback;
  return Mathf::WrapAngle360(std::atan2(f.x, f.z) * Mathf::Rad2Deg);
}
}  // namespace

Vec3 CameraRig::KeepClear(const Vec3& position) {
  pulledIn_ = false;
  PhysicsWorld* world = PhysicsWorld::Find(gameObject().engine());
  if (!world) return position;
  const Vec3 pivot = target->Position() + Vec3::Up() * pivotHeight;
  Vec3 toCamera = position - pivot;
  float length = toCamera.Length();
  if (length < 1e-4f) return position;
  Vec3 dir = toCamera / length;
  // A centre ray and four around it at the camera's radius stand in for a sphere swept along the way.
  Vec3 side = Vec3::Cross(Vec3::Up(), dir);
  side = side.SqrLength() > 1e-8f ? side.Normalized() : Vec3(1, 0, 0);
  Vec3 up = Vec3::Cross(dir, side);
  const float r = cameraRadius;
  const Vec3 spread[] = {Vec3::Zero(), side * r, side * -r, up * r, up * -r};
  // Rays reach one radius past the camera, so a wall just behind it counts too. This start value
  // means nothing was hit.
  float clear = length + r;
  for (const Vec3& o : spread) {
    RaycastHit hit;
    if (world->RaycastGroups(pivot + o, dir, length + r, hit, obstacleGroups))
      clear = std::min(clear, hit.distance);
  }
  if (clear >= length + r) return position;
  pulledIn_ = true;
  // With a radius of 0.4, a hit at 5 puts the camera 4.6 from the pivot; a hit at 0.6 would give
  // 0.2, so minDistance 0.5 wins.
  return pivot + dir * std::max(minDistance, clear - r);
}

void CameraRig::Place(Vec3 position) {
  position = KeepClear(position);
  transform().SetPosition(position);
  Vec3 look = target->Position() + Vec3::Up() * lookHeight - position;
  if (look.SqrLength() > 1e-8f) transform().SetRotation(Quat::LookRotation(look));
}

void CameraRig::Snap() {
  if (!target) return;
  lookingBack_ = false;
  // Forgetting the last place keeps a jump of the target from being read as speed.
  seen_ = false;
  heading_ = HeadingOf(*target, heading_);
  Place(target->Position() + Quat::Euler(0, heading_, 0) * offset);
}

// Whether the target goes backwards, from how it moved since the last frame along its own heading.
void CameraRig::FollowDirection(float dt) {
  const Vec3 at = target->Position();
  if (seen_ && dt > 0 && reverseLookKmh > 0) {
    Vec3 forward = target->Forward();
    forward.y = 0;
    const float kmh =
        Vec3::Dot(at - lastPosition_, forward.SqrLength() > 1e-8f ? forward.Normalized() : forward) / dt *
        3.6f;
    // Between the two thresholds the view stays as it is, so a target rocking near standstill does
    // not flip it.
    if (kmh < -reverseLookKmh)
      lookingBack_ = true;
    else if (kmh > 0.5f)
      lookingBack_ = false;
  }
  lastPosition_ = at;
  seen_ = true;
}

void CameraRig::OnLateFrame() {
  if (!target) return;
  float dt = Time::DeltaTime();
  FollowDirection(dt);
  const float heading = HeadingOf(*target, heading_) + (lookingBack_ ? 180.0f : 0.0f);
  heading_ = Mathf::WrapAngle360(Mathf::LerpAngle(heading_, heading, headingDamping * dt));
  Vec3 wanted = target->Position() + Quat::Euler(0, heading_, 0) * offset;
  // Easing starts from the placed position, pulled in or not, which is why the camera drifts back
  // out gradually.
  Place(Vec3::Lerp(transform().Position(), wanted, followDamping * dt));
}

}  // namespace ff
