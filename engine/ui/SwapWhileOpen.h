#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;

// While its own object is on, switches the objects of `hide` off and those of `show` on, and afterwards puts
// back what it changed: a screen with a 3D view of its own (a showroom) replaces what the camera
// and the other screens would show through it. Objects are named by path and found when the object comes on,
// so they may be built after it.
class SwapWhileOpen : public Component {
  FF_COMPONENT(SwapWhileOpen)
 public:
  std::vector<std::string> hide;
  std::vector<std::string> show;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::vector<Ref<GameObject>> hidden_, shown_;
};

}  // namespace ff
