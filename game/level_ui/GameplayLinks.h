#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ff {

class CameraRig;
class Label;
class TaxiSounds;

// Scene wiring of the Gameplay scene for what is only known once the level controller has made the level and
// the vehicle: the camera rig follows the vehicle, the vehicle gets its sounds (filled in by `fillSounds`),
// the instructions name the kind of level, and the bonus counter shows in bonus levels.
class GameplayLinks : public Component {
  FF_COMPONENT(GameplayLinks)
 public:
  Ref<CameraRig> rig;
  Ref<Label> instructionTitle;
  Ref<Label> instructionText;
  Ref<Label> bonusText;
  Ref<Label> bonusCounterText;
  Ref<GameObject> bonusCounter;
  std::function<void(TaxiSounds&)> fillSounds;
  std::string normalTitle, normalText, trophyTitle, trophyText, bonusTextFormat;

 protected:
  void OnStarted() override;
};

}  // namespace ff
