#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

// The second analytics sink: hooks that mark where the game reports level progress, clicks, coin spending,
// daily rewards and menu progress. No hook sends anything; each writes one log line naming itself and its
// arguments ("GA_Analytics LevelStart 4"), so a run shows where it reports. Callers test `ins` before they
// call, so every scene also runs without a sink. The sink lives with its scene.
class GA_Analytics : public Component {
  FF_COMPONENT(GA_Analytics)
 public:
  enum class EventClick : int32_t {
    winStreak = 0,
    avatartChange,
    nameChange,
    taskClaim,
    menuEnter,
    menuExit
  };

  static inline Ref<GA_Analytics> ins;

  // Set while the menu has not been left; cleared by MenuProgress(menuExit), set again when the sink goes.
  bool canCall = true;

  void LevelStart(int levelID);
  void LevelUp(int levelID);
  void LevelFailed(int levelID);
  void GameRestart(int levelID);
  void MenuProgress(EventClick eventClick);
  void ButtonClick(EventClick eventClick);
  void SoftPurchase(const std::string& currency, float amount, const std::string& itemType,
                    const std::string& itemId);
  void DailyReward(int DayNumber);

  static std::string_view Name(EventClick e);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace ff
