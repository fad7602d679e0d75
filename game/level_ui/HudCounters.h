#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;
class PlayerController;

// The counters of the driving screen that follow the run: the level number, the passengers delivered, each
// one as it gets out (levels with passengers), the police hits taken (trophy runs), and the coin label,
// refreshed whenever the stored balance changes, whoever changed it. Each text is made from a format with
// placeholders ("Level {level}",
// "{delivered}/{total}", "{hits}/{wreck}"); a badge pops briefly when its number changes.
class HudCounters : public Component {
  FF_COMPONENT(HudCounters)
 public:
  // The hit that wrecks the taxi.
  static constexpr int kWreckingHit = 3;

  Ref<Label> levelTxt;
  std::string levelFormat = "Level {level}";
  Ref<GameObject> deliveredBadge;
  Ref<Label> deliveredTxt;
  std::string deliveredFormat = "{delivered}/{total}";
  Ref<GameObject> hitsBadge;
  Ref<Label> hitsTxt;
  std::string hitsFormat = "{hits}/{wreck}";
  float popSeconds = 0.3f;
  float popScale = 1.25f;

  // Replaces each "{name}" in format with its value.
  static std::string Fill(std::string format, std::initializer_list<std::pair<const char*, int>> values);

  int Delivered() const { return delivered_; }
  int Hits() const { return hits_; }

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  void Refresh();
  void Pop(GameObject* badge, float& timer);
  void StepPop(GameObject* badge, float& timer);
  PlayerController* Taxi() const;

  int coins_ = 0;
  bool coinsShown_ = false;
  int delivered_ = -1, total_ = -1, hits_ = -1, level_ = -2;
  float deliveredPop_ = 0, hitsPop_ = 0;
};

}  // namespace ff
