#pragma once
#include <functional>

#include "engine/scene/Component.h"

namespace ff {

class MetrionAnalyticsHandler;

// Scene wiring: each time its object is switched on, hands `send` the analytics handler, when one is
// registered, so the moment a panel shows is reported as an event.
class AnalyticsOnShow : public Component {
  FF_COMPONENT(AnalyticsOnShow)
 public:
  std::function<void(MetrionAnalyticsHandler&)> send;

 protected:
  void OnEnabled() override;
};

}  // namespace ff
