#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;

// The test drive's HUD: the car's speed in whole km/h and the stored coin balance, refreshed every frame, and
// the operations of its buttons, also callable by name: "TogglePause" (time scale 0 and back to 1, the
// button's caption following) and "Home" (back to the menu, unpaused).
class TestDriveHud : public Component {
  FF_COMPONENT(TestDriveHud)
 public:
  TestDriveHud();

  Ref<Label> speedLabel;
  Ref<Label> coinsLabel;
  Ref<Label> pauseLabel;
  std::string pauseText = "Pause";
  std::string resumeText = "Resume";
  std::function<float()> speed;  // km/h
  std::string speedSuffix = " km/h";
  std::string coinsPrefix;

  void Refresh();
  void TogglePause();
  void Home();
  bool IsPaused() const { return paused_; }

 protected:
  void OnStarted() override { Refresh(); }
  void OnLateFrame() override { Refresh(); }

 private:
  bool paused_ = false;
};

}  // namespace ff
