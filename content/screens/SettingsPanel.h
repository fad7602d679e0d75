#pragma once
#include <string>

namespace ff {

class DataReader;
class GameObject;
class Layout;

// The settings panel (music, effects and steering sliders with percentage labels, three quality buttons with
// their highlights, a close button) from its layout file, built hidden on its own canvas with the settings
// component that drives it; a scene opens it with "open settingsPanel" or by switching it on. Its controls
// page ("controlsPanel", opened from the panel) lists the actions the player may bind again, with its
// messages and the pad buttons' names from the data folder's settings.json.
class SettingsPanel {
 public:
  // Loads uiFolder + "settings.json" into the layout and binds it; the scene binds the actions afterwards.
  static GameObject* Build(Layout& layout, const std::string& uiFolder);

 private:
  static void BuildControls(Layout& layout, DataReader& data);
};

}  // namespace ff
