#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DrivingBindings.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Label.h"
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
