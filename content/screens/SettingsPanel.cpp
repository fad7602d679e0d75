/*
 * Builds the settings panel from its layout and connects sliders, labels and buttons to one
 * Settings component. Buttons don't change settings themselves: each calls the component, or the
 * ControlsPage for key binding, through a Ref that is tested at the click. Parts looked up with
 * Find first may be left out of the layout; the others are taken for granted. The canvas must be
 * loaded before any lookup, and the frame rates must be read before their buttons are made.
 */
#include "content/screens/SettingsPanel.h"

#include "content/common/Languages.h"
#include "engine/data/DataReader.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "game/core/ControlsPage.h"
#include "game/core/LanguageChoice.h"
#include "game/core/Settings.h"
#include "platform/ads/BannerSafeArea.h"
#include "platform/traffic/AxisNames.h"

namespace ff {
namespace {

// Limits of the frame-rate choices in settings.json.
constexpr int kMaxFrameRate = 1000;
// Entries beyond this count are not taken from the list.
constexpr size_t kMaxFrameRates = 8;

}  // namespace

// Fills the page's rows from the layout and its messages from the already opened settings data, so
// the caller must have loaded the canvas first.
void SettingsPanel::BuildControls(Layout& layout, DataReader& data) {
  auto* page = layout.Object("controlsPanel").Add<ControlsPage>();
  // A row per action the layout has: its name label "controlsName.ID" and the slots' buttons "controls.ID.N".
  for (const char* id :
       {ActionNames::kSteerLeft, ActionNames::kSteerRight, ActionNames::kDrive, ActionNames::kBrake,
        ActionNames::kReverse, ActionNames::kHandbrake, ActionNames::kPause}) {
    const std::string action = id;
    // An action without a name label gets no row, but one with a label must have a button for
    // every slot.
    if (!layout.Find("controlsName." + action)) continue;
    ControlsPage::Row row;
    row.action = action;
    row.name = layout.Get<Label>("controlsName." + action).text;
    for (int slot = 0; slot < ControlsPage::kSlots; ++slot) {
      const std::string button = "controls." + action + "." + std::to_string(slot);
      row.slots[size_t(slot)] = &layout.Get<Button>(button);
      row.captions[size_t(slot)] = &layout.Caption(button);
      Ref<ControlsPage> ref(page);
      // The index is the row's place in the page's list, not in the actions above. If the reverse
      // row is missing, the handbrake gets index 4 rather than 5. It is read before the row is
      // pushed, so it equals the position the row is about to take.
      int index = int(page->rows.size());
      layout.Get<Button>(button).boundActions.push_back([ref, index, slot] {
        if (ref) ref->Listen(index, slot);
      });
    }
    page->rows.push_back(std::move(row));
  }
  if (layout.Find("controlsMessage")) layout.Bind(page->message, "controlsMessage");
  data.Object("controls", [&](DataReader& c) {
    c.Read("prompt", page->promptText);
    c.Read("waitingKey", page->waitingKeyText);
    c.Read("waitingPad", page->waitingPadText);
    c.Read("bound", page->boundText);
    c.Read("clash", page->clashText);
    c.Read("reset", page->resetText);
    c.Read("notSaved", page->notSavedText);
    c.Read("emptySlot", page->emptySlotText);
    c.Read("waitingSlot", page->waitingSlotText);
    // The member names are the data's own, so pad buttons can be named there without a change
    // here. An entry whose value is not readable as text adds nothing.
    c.Members("padNames", [&](const std::string& name, DataReader& e) {
      std::string text;
      if (e.Value(text)) page->padNames[name] = text;
    });
  });
}

GameObject* SettingsPanel::Build(Layout& layout, const std::string& uiFolder) {
  layout.LoadCanvas(uiFolder + "settings.json");
  GameObject& panel = layout.Object("settingsPanel");
  // Opened over screens that show banners: the card moves aside off them.
  layout.Object("settingsCard").Add<BannerSafeArea>()->way = BannerSafeArea::Way::Aside;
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
    // The automatic choice comes first and has no name of its own; the listed languages follow in
    // their order.
    choice->choices.push_back({"auto", ""});
    for (const Languages::Language& l : Languages::List()) choice->choices.push_back({l.code, l.name});
    choice->Show();
  }
  // This is the data folder's settings.json, one level above the layout of the same name, so
  // uiFolder has to end with a slash.
  DataReader data = DataReader::FromFile(uiFolder + "../settings.json");
  data.List<int>(
      "frameRates", settings->frameRates,
      [](DataReader& r, int& fps) {
        fps = 60;  // an entry without its rate
        r.Read("fps", fps, IntRange{0, kMaxFrameRate});
      },
      kMaxFrameRates);
  // One frame-rate button per rate the file lists (frameRate0, frameRate1, ...), each with its highlight.
  for (int i = 0; i < int(settings->frameRates.size()) && layout.Find("frameRate" + std::to_string(i)); ++i) {
    std::string n = std::to_string(i);
    settings->frameRateImages.push_back(&layout.Object("frameRateHighlight" + n));
    // The handler keeps the rate itself, whereas a quality button passes its index.
    layout.Get<Button>("frameRate" + n).boundActions.push_back([ref, fps = settings->frameRates[size_t(i)]] {
      if (ref) ref->SetFrameRate(fps);
    });
  }
  data.Read("fullscreenOn", settings->fullscreenOn);
  data.Read("fullscreenOff", settings->fullscreenOff);
  // The page component is added by BuildControls, so the bind to it has to come second.
  if (layout.Find("controlsPanel")) {
    BuildControls(layout, data);
    layout.Bind(settings->controlsPage, "controlsPanel");
  }
  return &panel;
}

}  // namespace ff
