#pragma once
#include "content/scenes/FrontEndData.h"

namespace ff {

class Engine;

// The placeholder front end. "Loading": the title and a bar that fills, then loads "Menu". "Menu": the title
// "Fossil Fares" over a small diorama, the coin balance, a Play button that loads "Gameplay" and Day and
// Night buttons that store the choice.
class FrontEndScenes {
 public:
  static void BuildLoading(Engine& engine, const FrontEndData& data);
  static void BuildMenu(Engine& engine, const FrontEndData& data);
};

}  // namespace ff
