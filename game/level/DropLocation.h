#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace ff {

class CarController;
class Level;
class PassengerController;
class PlayerController;

// A drop-off zone (a trigger volume). When the occupied taxi stands still inside it (0.2 km/h or less) the
// passenger of the zone gets out, or, in a trophy level, the level is complete. A zone is reached once.
class DropLocation : public Component {
  FF_COMPONENT(DropLocation)
 public:
  static constexpr float kStandingSpeed = 0.2f;  // km/h

  Ref<PassengerController> currentPassengerController;
  Ref<Transform> dropWalkPos;    // first child: where the passenger walks after getting out
  Ref<GameObject> zoneParticle;  // second child: the visual marker

  bool LocationReached() const { return locationReached; }

 protected:
  void OnStarted() override;
  void OnTriggerStays(Collider& other) override;

 private:
  void TakeFromScene();
  Ref<CarController> playerCarController;
  Ref<PlayerController> playerController;
  Ref<Level> currentLevel;
  bool locationReached = false;
};

}  // namespace ff
