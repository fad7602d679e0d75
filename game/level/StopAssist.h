#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class CarController;
class PlayerController;

// On the taxi: while it is inside a place where it has to stop (the pick-up area of a passenger it can take,
// or a drop-off zone while it carries someone) and the driver lets go, the car controller brakes lightly
// (the tuning's stopAssistBrake), so the taxi comes to rest there instead of rolling through.
class StopAssist : public Component {
  FF_COMPONENT(StopAssist)
 public:
  // In a stopping place at the last physics step.
  bool Active() const { return active_; }

 protected:
  void OnStarted() override;
  void OnPhysicsStep() override;
  void OnTriggerStays(Collider& other) override;

 private:
  Ref<CarController> car_;
  Ref<PlayerController> player_;
  bool active_ = false;
  bool seen_ = false;  // a stopping place reported since the last step
};

}  // namespace ff
