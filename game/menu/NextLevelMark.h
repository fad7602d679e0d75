#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;
class LevelManager;

// Tells the player which level a run will play: the level scene plays the stored progress (or the first
// level when that number has no level), whichever button was pressed. Marks that level's button with its
// badge (the child named "Next") and fills "${level}" in the captions with its 1-based number. Refreshes
// whenever it is switched on.
class NextLevelMark : public Component {
  FF_COMPONENT(NextLevelMark)
 public:
  Ref<LevelManager> grid;
  std::vector<Ref<Label>> captions;
  // Whether a level number has a level to play.
  std::function<bool(int)> levelExists;

  static constexpr const char* kBadge = "Next";
  static constexpr const char* kPlaceholder = "${level}";

  // The 0-based level the next run plays, or -1 when none can.
  int NextLevel() const;
  void Refresh();

 protected:
  void OnEnabled() override { Refresh(); }

 private:
  std::vector<std::string> templates_;
};

}  // namespace ff
