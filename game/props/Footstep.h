#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class AudioSource;

// On a foot with a trigger volume: plays its object's sound each time the foot meets a collider tagged
// "Ground"; anything else it meets stays silent.
class Footstep : public Component {
  FF_COMPONENT(Footstep)
 protected:
  void OnStarted() override;
  void OnTriggerEntered(Collider& other) override;

 private:
  Ref<AudioSource> audioSource;
};

}  // namespace ff
