#include "platform/vehicle/CameraRig.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace ff {

namespace {
// Heading of a transform about the vertical axis, degrees; a transform pointing straight up keeps `fallback`.
float HeadingOf(const Transform& t, float fallback) {
  Vec3 f = t.Forward();
  if (f.x * f.x + f.z * f.z < 1e-8f) return fallback;
  return Mathf::WrapAngle360(std::atan2(f.x, f.z) * Mathf::Rad2Deg);
}
}  // namespace

void CameraRig::Place(const Vec3& position) {
  transform().SetPosition(position);
  Vec3 look = target->Position() + Vec3::Up() * lookHeight - position;
  if (look.SqrLength() > 1e-8f) transform().SetRotation(Quat::LookRotation(look));
}

void CameraRig::Snap() {
  if (!target) return;
  heading_ = HeadingOf(*target, heading_);
  Place(target->Position() + Quat::Euler(0, heading_, 0) * offset);
}

void CameraRig::OnLateFrame() {
  if (!target) return;
  float dt = Time::DeltaTime();
  heading_ =
      Mathf::WrapAngle360(Mathf::LerpAngle(heading_, HeadingOf(*target, heading_), headingDamping * dt));
  Vec3 wanted = target->Position() + Quat::Euler(0, heading_, 0) * offset;
  Place(Vec3::Lerp(transform().Position(), wanted, followDamping * dt));
}

}  // namespace ff
