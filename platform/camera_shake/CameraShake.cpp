#include "platform/camera_shake/CameraShake.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace ff {

// Ends one shake, whether the routine finished or was dropped; the last one to end puts the camera back.
struct CameraShake::Restore {
  Ref<CameraShake> shake;
  explicit Restore(CameraShake* s) : shake(s) {
    if (s->active_++ == 0) s->rest_ = s->transform().LocalPosition();
  }
  ~Restore() {
    CameraShake* s = shake.get();
    if (!s) return;
    if (--s->active_ == 0) s->transform().SetLocalPosition(s->rest_);
  }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
};

CameraShake::~CameraShake() {
  if (instance_ == this) instance_ = nullptr;
}

void CameraShake::OnCreated() {
  if (!instance_) instance_ = this;
}

void CameraShake::OnDestroyed() {
  if (instance_ == this) instance_ = nullptr;
}

Routine CameraShake::Shake(float duration, float magnitude) {
  // The reference is taken now, so a camera gone before the routine first runs is noticed.
  return Run(Ref<CameraShake>(this), duration, magnitude);
}

Routine CameraShake::Run(Ref<CameraShake> self, float duration, float magnitude) {
  if (!self || !std::isfinite(duration) || !std::isfinite(magnitude)) co_return;
  Restore restore(self.get());
  const float m = std::fabs(magnitude);
  float elapsed = 0;
  while (elapsed < duration) {
    CameraShake* s = self.get();
    if (!s) co_return;
    // Paused time holds the camera still.
    if (Time::DeltaTime() > 0 || elapsed == 0) {
      Vec3 p = s->rest_;
      s->transform().SetLocalPosition({p.x + Random::Range(-m, m), p.y + Random::Range(-m, m), p.z});
    }
    co_await NextFrame{};
    elapsed += Time::DeltaTime();
  }
}

}  // namespace ff
