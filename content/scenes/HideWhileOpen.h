#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class GameObject;

// Switches other objects off while its own object is on, and back on afterwards (only those it switched
// off): a screen that leaves the world visible around it hides the screens it would otherwise show through.
class HideWhileOpen : public Component {
  FF_COMPONENT(HideWhileOpen)
 public:
  std::vector<Ref<GameObject>> others;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::vector<Ref<GameObject>> hidden_;
};

}  // namespace ff
