#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace ff {

class DropLocation;

// The layout of a level object, beside its Quest: the vehicle's start pose, the drop-off zones, the passenger
// count, the trophy flag and the police cars. It hands out zone indexes so that no two passengers share a
// zone.
class Level : public Component {
  FF_COMPONENT(Level)
 public:
  Ref<Transform> startPosition;
  Ref<Transform> dropLocationsContainer;
  std::vector<int> usedValues;
  std::vector<Ref<DropLocation>> dropLocations;
  int passengersCount = 0;
  bool trophyLevel = false;
  Ref<Transform> policeAIContainer;

  void SetPlayer();
  void GetLocations();
  // An index in [min, max) not handed out before in this run. When every index of the range has been handed
  // out (or the range is empty) it logs an error and returns -1 instead of drawing forever.
  int UniqueRandomInt(int min, int max);
  void ActivateAI();

  // The first zone (the one the direction arrow points to in a trophy level), or null.
  DropLocation* FirstLocation() const;

 protected:
  void OnStarted() override;

 private:
  Ref<GameObject> player;
};

}  // namespace ff
