#pragma once
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace ff {

// Jolts the object it sits on (the level camera). The scene has one: the first created registers itself.
class CameraShake : public Component {
  FF_COMPONENT(CameraShake)
 public:
  ~CameraShake() override;

  static CameraShake* Instance() { return instance_; }

  // For `duration` seconds of scaled time, once per frame, offsets the local position sideways and vertically
  // by random amounts within +-magnitude (depth unchanged), then puts back the local position it had before.
  // The caller runs the routine. Overlapping shakes restore the position from before the first one; a shake
  // stopped early (its runner deactivated or destroyed) restores it too.
  Routine Shake(float duration, float magnitude);
  bool IsShaking() const { return active_ > 0; }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  struct Restore;
  static Routine Run(Ref<CameraShake> self, float duration, float magnitude);
  static inline CameraShake* instance_ = nullptr;
  int active_ = 0;
  Vec3 rest_;
};

}  // namespace ff
