#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Transform;

// Turns the menu camera smoothly towards one of its preset views; only the orientation changes.
class MenuCamera : public Component {
  FF_COMPONENT(MenuCamera)
 public:
  std::vector<Ref<Transform>> camPos;
  int index = 0;

  // Per second of frame time; the step factor is capped at 1.
  static constexpr float kTurnRate = 10;

  void ChangePos(int index);

 protected:
  void OnFrame() override;

 private:
  int warnedIndex_ = -1;  // a missing view is logged once, not every frame
};

}  // namespace ff
