#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DrivingBindings.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/Translations.h"
#include "game/core/ControlsPage.h"
#include "game/core/StoredBindings.h"
#include "tests/support/TempDir.h"

namespace ff {
namespace {

using Keys = std::vector<std::string>;

// A game's input with the driving bindings, a preference file in a temporary folder, and the controls page
// with rows for steering left and right and driving, their slots' captions and the message.
class ControlsBindings : public ::testing::Test {
 protected:
  ControlsBindings() { Start(); }
  ~ControlsBindings() override {
    engine.reset();
    Prefs::UseInMemory();
  }
  // A fresh run of the game on the same folder: the store opened again, the defaults bound, then what the
  // store holds.
  void Start() {
    engine.reset();
    Prefs::Use(PreferenceStore::OpenInFolder(dir.Path()));
    engine = std::make_unique<Engine>();
    input = engine->AddSystem(std::make_unique<Input>());
    BindDrivingAxes(*input);
    StoredBindings::Load(*input, Prefs::Current());
    GameObject* o = GameObject::Create("Controls");
    page = o->Add<ControlsPage>();
    for (auto [id, name] :
         {std::pair{"steerLeft", "Steer left"}, {"steerRight", "Steer right"}, {"drive", "Drive"}}) {
      ControlsPage::Row row{id, name, {}, {}};
      for (auto& c : row.captions) c = GameObject::Create("Caption", &o->transform())->Add<Label>();
      page->rows.push_back(row);
    }
    page->message = GameObject::Create("Message", &o->transform())->Add<Label>();
    page->padNames = {{"PadLeft", "D-pad left"}};
    page->Refresh();
  }
  std::string Caption(int row, int slot) const {
    return page->rows[size_t(row)].captions[size_t(slot)]->text;
  }
  std::string Message() const { return page->message->text; }
  // The page waits for a slot, then the key goes down (and up).
  void Bind(int row, int slot, const char* key) {
    page->Listen(row, slot);
    input->KeyDown(key);
    input->KeyUp(key);
  }

  ff::testing::TempDir dir;
  std::unique_ptr<Engine> engine;
  Input* input = nullptr;
  ControlsPage* page = nullptr;
};

TEST_F(ControlsBindings, ARebindingSurvivesARestartEvenWhenKeysMovedBetweenActions) {
  EXPECT_EQ(Caption(0, 0), "Left");
  EXPECT_EQ(Caption(0, 2), "D-pad left");
  Bind(1, 1, "L");  // D leaves steering right ...
  Bind(0, 1, "D");  // ... so steering left may take it
  EXPECT_EQ(Message(), "Steer left: D");
  EXPECT_EQ(Caption(0, 1), "D");
  Bind(2, 2, "PadA");
  EXPECT_EQ(Caption(2, 2), "PadA");  // no name given for it: ours

  Start();
  EXPECT_EQ(input->ActionKeys("steerLeft"), (Keys{"Left", "D"}));
  EXPECT_EQ(input->ActionKeys("steerRight"), (Keys{"Right", "L"}));
  EXPECT_EQ(input->ActionPad("drive"), (Keys{"PadA"}));
  EXPECT_EQ(Caption(0, 1), "D");
  input->KeyDown("D");
  EXPECT_EQ(input->Axis("Horizontal"), -1);
}

TEST_F(ControlsBindings, AClashIsRefusedWithAMessageAndNothingIsStored) {
  Bind(0, 0, "W");
  EXPECT_EQ(Message(), "W already does Drive; choose another");
  EXPECT_EQ(input->ActionKeys("steerLeft"), (Keys{"Left", "A"}));
  EXPECT_EQ(Caption(0, 0), "Left");
  EXPECT_FALSE(Prefs::Current().KindOf("controlsKeys.steerLeft"));
  EXPECT_FALSE(page->Listening());
}

TEST_F(ControlsBindings, EscapeKeepsASlotAndASlotTakesOnlyItsKind) {
  page->Listen(0, 0);
  EXPECT_EQ(Caption(0, 0), "...");
  EXPECT_EQ(Message(), "Press a key for Steer left (Escape keeps it)");
  input->KeyDown("Escape");
  EXPECT_FALSE(input->WasPressed("Escape"));  // nothing else goes back or pauses on it
  EXPECT_EQ(Caption(0, 0), "Left");
  EXPECT_FALSE(page->Listening());

  page->Listen(0, 2);
  input->KeyDown("Q");  // a key for the pad's slot: still waiting
  EXPECT_TRUE(page->Listening());
  input->KeyDown("PadX");  // the handbrake's
  EXPECT_EQ(Message(), "PadX already does handbrake; choose another");
  Bind(0, 2, "PadB");  // B keeps the slot
  EXPECT_EQ(input->ActionPad("steerLeft"), (Keys{"PadLeft"}));
}

TEST_F(ControlsBindings, ResetPutsEveryActionBackAndStoresIt) {
  Bind(0, 0, "Q");
  page->ResetToDefaults();
  EXPECT_EQ(Message(), "Controls are back to their defaults");
  EXPECT_EQ(Caption(0, 0), "Left");
  Start();
  EXPECT_EQ(input->ActionKeys("steerLeft"), (Keys{"Left", "A"}));
}

// In another language each message is its template's translation with the names and keys put in, the
// action's and the pad button's names shown in that language too; a message whose template the table lacks
// comes in English with its values.
TEST_F(ControlsBindings, MessagesShowInTheLanguageWithTheirValuesInPlace) {
  auto table = std::make_shared<const Translations>(Translations::Parse(R"json({"language": "de", "texts": {
    "Steer left": "Links lenken", "Drive": "Fahren", "D-pad left": "Steuerkreuz links",
    "Press a key for {action} (Escape keeps it)": "Drück eine Taste für {action} (Escape behält sie)",
    "{action}: {key}": "{key} ist jetzt {action}",
    "{key} already does {other}; choose another": "{key} ist schon {other}; wähle eine andere",
    "Controls are back to their defaults": "Steuerung zurückgesetzt",
    "Choose a control to bind it again": "Wähle eine Steuerung zum Neubelegen"}})json",
                                                                        "de.json"));
  Translations::SetCurrent(table);
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* message;
  } cases[] = {
      {"waiting", [&] { page->Listen(0, 0); }, "Drück eine Taste für Links lenken (Escape behält sie)"},
      {"bound",
       [&] {
         input->KeyDown("Q");
         input->KeyUp("Q");
       },
       "Q ist jetzt Links lenken"},
      {"clash", [&] { Bind(0, 1, "W"); }, "W ist schon Fahren; wähle eine andere"},
      {"clash with a pad name", [&] { Bind(2, 2, "PadLeft"); },
       "Steuerkreuz links ist schon Links lenken; wähle eine andere"},
      {"reset", [&] { page->ResetToDefaults(); }, "Steuerung zurückgesetzt"},
      {"not in the table", [&] { page->Listen(0, 2); }, "Press a pad button for Links lenken (B keeps it)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(Message(), c.message);
  }
  EXPECT_EQ(Caption(0, 2), "...");
  input->KeyDown("PadB");
  EXPECT_EQ(Caption(0, 2), "Steuerkreuz links");
  EXPECT_EQ(Message(), "Wähle eine Steuerung zum Neubelegen");
  // Only the templates and names are looked up, never a message with its values in.
  EXPECT_EQ(table->Missing(), (std::set<std::string>{"Press a pad button for {action} (B keeps it)"}));
  Translations::SetCurrent(nullptr);
}

TEST_F(ControlsBindings, StoredBindingsThatCannotBeUsedKeepTheDefaults) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"controlsKeys.steerLeft", "Bogus"},  // no such key
      {"controlsKeys.drive", "PadA"},       // a pad button among the keys
      {"controlsPad.brake", "S"},           // a key among the pad buttons
      {"controlsKeys.reverse", "Space"},    // the handbrake's, which keeps its own
      {"controlsKeys.pause", "A B C"},      // more keys than slots
  };
  for (const Case& c : cases) Prefs::Current().SetString(c.key, c.value);
  LogCapture log;
  Start();
  EXPECT_EQ(input->ActionKeys("steerLeft"), (Keys{"Left", "A"}));
  EXPECT_EQ(input->ActionKeys("drive"), (Keys{"Up", "W"}));
  EXPECT_EQ(input->ActionPad("brake"), (Keys{"PadDown"}));
  EXPECT_EQ(input->ActionKeys("reverse"), (Keys{"R"}));
  EXPECT_EQ(input->ActionKeys("pause"), (Keys{"Escape", "P"}));
  EXPECT_EQ(input->ActionKeys("handbrake"), (Keys{"Space"}));
  for (const char* action : {"steerLeft", "drive", "brake", "reverse", "pause"})
    EXPECT_TRUE(log.Contains(std::string("Stored controls of \"") + action + "\" left out")) << action;
}

}  // namespace
}  // namespace ff
