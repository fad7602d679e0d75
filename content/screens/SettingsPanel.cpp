#include "content/screens/SettingsPanel.h"

#include "content/common/Languages.h"
#include "engine/data/DataReader.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "game/core/LanguageChoice.h"
#include "game/core/Settings.h"

namespace ff {

GameObject* SettingsPanel::Build(Layout& layout, const std::string& uiFolder) {
  layout.LoadCanvas(uiFolder + "settings.json");
  GameObject& panel = layout.Object("settingsPanel");
  auto* settings = panel.Add<Settings>();
  layout.Bind(settings->musicSlider, "musicSlider");
  layout.Bind(settings->sfxSlider, "sfxSlider");
  layout.Bind(settings->sensitivitySlider, "sensitivitySlider");
  layout.Bind(settings->musicTxt, "musicTxt");
  layout.Bind(settings->sfxTxt, "sfxTxt");
  layout.Bind(settings->sensTxt, "sensTxt");
  Ref<Settings> ref(settings);
  // One quality button per level the file lists (quality0, quality1, ...), each with its highlight.
  for (int i = 0; layout.Find("quality" + std::to_string(i)); ++i) {
    std::string n = std::to_string(i);
    settings->graphicImages.push_back(&layout.Object("highlight" + n));
    layout.Get<Button>("quality" + n).boundActions.push_back([ref, i] {
      if (ref) ref->SetQuality(i);
    });
  }
  if (layout.Find("fullscreen")) settings->fullscreenTxt = &layout.Caption("fullscreen");
  if (layout.Find("language")) {
    auto* choice = layout.Object("language").Add<LanguageChoice>();
    choice->caption = &layout.Caption("language");
    choice->choices.push_back({"auto", ""});
    for (const Languages::Language& l : Languages::List()) choice->choices.push_back({l.code, l.name});
    choice->Show();
  }
  DataReader data = DataReader::FromFile(uiFolder + "../settings.json");
  data.Read("fullscreenOn", settings->fullscreenOn);
  data.Read("fullscreenOff", settings->fullscreenOff);
  return &panel;
}

}  // namespace ff
