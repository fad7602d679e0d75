#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

// The second analytics sink: hooks that mark where the game reports its events. None sends anything; each
// call is recorded (for tests and automation). Callers test `ins` before they call.
class GA_Analytics : public Component {
  FF_COMPONENT(GA_Analytics)
 public:
  static inline Ref<GA_Analytics> ins;

  void LevelStart(int levelID);
  void LevelUp(int levelID);
  void LevelFailed(int levelID);
  void SoftPurchase(const std::string& currency, float amount, const std::string& itemType,
                    const std::string& itemId);

  // Calls in order, e.g. "LevelStart 3", "SoftPurchase Coins 100 Upgrades Taxi".
  std::vector<std::string> calls;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace ff
