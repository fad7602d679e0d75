#pragma once
#include <string>

namespace ff {

class GameObject;
class Layout;
class RoadNetwork;

// The level scene's guidance and feedback on top of the level's screens: the way to the next goal on the
// road and on the minimap, markers over the goals, the counters of the driving screen, the first level's
// hints and the reason line of the failure screen. Designer values come from guide.json in the data folder,
// colours from the theme.
class GuideScreens {
 public:
  // Off: the level plays without the minimap and the route line (to measure what they cost).
  static inline bool mapAndRoute = true;

  // Adds the components to the widgets of `layout` (the level's screens, already loaded) under `canvas`;
  // `roads` are the park's roads (null: a level without roads shows no way and no roads).
  static void Build(Layout& layout, const std::string& dataFolder, GameObject& canvas,
                    const RoadNetwork* roads);
};

}  // namespace ff
