#pragma once
#include <string>

namespace ff {

class GameObject;

// The turn-the-phone card (ui/turn_phone.json) on its own canvas above every screen, kept across scene loads
// and shown by its TurnPhoneCard while the window is taller than wide. A layout that cannot be built leaves
// no card, with a log line; the level still pauses in a tall window.
class TurnPhoneScreen {
 public:
  static GameObject* Build(const std::string& uiFolder);
};

}  // namespace ff
