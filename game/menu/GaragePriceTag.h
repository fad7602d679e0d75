#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;
class PlayerSelection;

// Shows the upgrade price of the vehicle on show beside the upgrade control, and the title of the
// information card: the garage's own labels carry neither.
class GaragePriceTag : public Component {
  FF_COMPONENT(GaragePriceTag)
 public:
  Ref<PlayerSelection> garage;
  Ref<Label> upgradePriceTxt;
  Ref<Label> albumTitle;

  void ShowTitle(const std::string& title);

 protected:
  void OnLateFrame() override;
};

}  // namespace ff
