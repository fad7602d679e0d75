#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class CarController;
class Image;
class Label;

// The taxi's speed on the HUD: whole km/h in `speedTxt` and, in `speedRing`, the share of the car's top
// speed as a fill.
class Speedometer : public Component {
  FF_COMPONENT(Speedometer)
 public:
  Ref<Label> speedTxt;
  Ref<Image> speedRing;

  // The whole km/h shown for a reading: rounded, never negative.
  static int Shown(float kmh);

 protected:
  void OnFrame() override;

 private:
  Ref<CarController> car_;
  int shown_ = -1;
};

}  // namespace ff
