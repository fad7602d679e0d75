#pragma once

namespace ff {

class GameObject;
class Transform;

// The settings panel (music, effects and steering sliders with percentage labels, three quality buttons with
// their highlights, a close button), built hidden under a canvas; a scene opens it by switching it on.
class SettingsPanel {
 public:
  static GameObject* Build(Transform& canvas);
};

}  // namespace ff
