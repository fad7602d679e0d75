#pragma once
#include <functional>

#include "engine/scene/Component.h"

namespace ff {

// Runs an action whenever its object is disabled, so a component on another object can follow it (a page
// that closes while its manager sits elsewhere).
class DisabledHook : public Component {
  FF_COMPONENT(DisabledHook)
 public:
  std::function<void()> disabled;

 protected:
  void OnDisabled() override;
};

}  // namespace ff
