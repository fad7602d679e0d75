#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;

// The test drive's HUD: the car's speed in whole km/h and the stored coin balance, refreshed every frame.
class TestDriveHud : public Component {
  FF_COMPONENT(TestDriveHud)
 public:
  Ref<Label> speedLabel;
  Ref<Label> coinsLabel;
  std::function<float()> speed;  // km/h
  std::string speedSuffix = " km/h";
  std::string coinsPrefix;

  void Refresh();

 protected:
  void OnStarted() override { Refresh(); }
  void OnLateFrame() override { Refresh(); }
};

}  // namespace ff
