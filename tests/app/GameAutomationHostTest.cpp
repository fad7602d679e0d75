/*
 * Sends text commands through the automation session to its host and checks both the JSON reply
 * and the state the command changed in a small UI scene. Each test gets its own engine and a
 * freshly built screen, while preferences and input axes are reached through static calls and so
 * are reset around every test. The Value and Error helpers run a command and also check whether
 * the reply says it succeeded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/AutomationSession.h"
#include "app/GameAutomationHost.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "tests/support/TempDir.h"

using namespace ff;
using json = nlohmann::json;

namespace {

// A screen with a button partly under a panel, a slider and a name field, driven through the game's host.
class GameHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // Swaps in a store held in memory, so that tests start without saved values and write none to
    // disk.
    Prefs::UseInMemory();
    InputAxes::Reset();
    // The engine takes ownership of the Input; the pointer kept here only lets tests look at held
    // keys.
    input = engine.AddSystem(std::make_unique<Input>());
    UISystem::Of(engine);
    engine.RegisterScene(0, "Screen", [this](Engine&) {
      GameObject* canvas = GameObject::Create("Canvas");
      canvas->Add<UIRect>();
      canvas->Add<Canvas>();
      auto place = [](GameObject* o, Vec2 pos, Vec2 size) {
        // With anchor and pivot both at zero, the position is the rectangle's corner. "Ok"
        // therefore spans x 100 to 300 and y 100 to 200, which the pointer coordinates in the
        // tests rely on.
        o->Add<UIRect>()->SetAnchor({0, 0}).SetPivot({0, 0}).SetPosition(pos).SetSize(size);
      };
      GameObject* ok = GameObject::Create("Ok", &canvas->transform());
      place(ok, {100, 100}, {200, 100});
      ok->Add<Button>()->boundActions.push_back([this] { ++clicks; });
      GameObject* off = GameObject::Create("Off", &canvas->transform());
      place(off, {100, 300}, {200, 100});
      off->Add<Button>()->interactable = false;
      GameObject* volume = GameObject::Create("Volume", &canvas->transform());
      place(volume, {100, 500}, {400, 50});
      volume->Add<Slider>()->maxValue = 10;
      GameObject* name = GameObject::Create("Name", &canvas->transform());
      place(name, {100, 600}, {400, 80});
      auto* field = name->Add<InputField>();
      field->characterLimit = 5;
      field->boundEndEdit.push_back([this](const std::string& t) { submitted = t; });
      GameObject* title = GameObject::Create("Title", &canvas->transform());
      place(title, {600, 100}, {400, 80});
      title->Add<Label>()->text = "<#ff0000>Hi</color> there";
    });
    engine.LoadSceneNow("Screen");
    engine.Frame(1.0f / 60);
  }
  void TearDown() override {
    InputAxes::Reset();
    Prefs::Use(nullptr);
  }
  json Reply(const std::string& line) { return json::parse(session.Execute(line)); }
  json Value(const std::string& line) {
    // The check is not fatal: after a failed command the caller still goes on, with a null value
    // if the reply has none.
    json r = Reply(line);
    EXPECT_EQ(r["ok"], true) << line << " -> " << r.dump();
    return r["value"];
  }
  std::string Error(const std::string& line) {
    json r = Reply(line);
    EXPECT_EQ(r["ok"], false) << line << " -> " << r.dump();
    return r.value("error", "");
  }

  // Declaration order matters here: the host refers to the engine and the session to the host, so
  // each is built after what it uses and destroyed before it.
  Engine engine;
  Input* input = nullptr;
  GameAutomationHost host{engine, nullptr, nullptr};
  AutomationSession session{engine, host};
  int clicks = 0;
  std::string submitted;
};

TEST_F(GameHost, ClicksReachTheControlThroughHitTesting) {
  json v = Value("click Canvas/Ok");
  EXPECT_EQ(v["hit"], "Canvas/Ok");
  // The click lands at the centre of the rectangle: 100 + 200 / 2 = 200 and 100 + 100 / 2 = 150.
  EXPECT_EQ(v["x"], 200.0);
  EXPECT_EQ(v["y"], 150.0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Value("tap 150 120")["hit"], "Canvas/Ok");
  EXPECT_EQ(clicks, 2);
  // This point lies outside every control, so the count must stay at 2.
  Value("tap 5 5");
  EXPECT_EQ(clicks, 2);
  // A control that is not interactable takes no click.
  EXPECT_TRUE(Value("click Canvas/Off")["hit"].is_null());
  EXPECT_EQ(Value("get Canvas/Off")["interactable"], false);
}

TEST_F(GameHost, SlidersAndFieldsTakeValuesWithinTheirRules) {
  EXPECT_EQ(Value("slide Canvas/Volume 4"), 4.0);
  EXPECT_EQ(Value("slide Canvas/Volume 25"), 10.0);  // clamped to the range
  // Reads the slider back, to show that the clamped value was stored and not just reported.
  EXPECT_EQ(Value("get Canvas/Volume")["sliderValue"], 10.0);
  EXPECT_NE(Error("slide Canvas/Ok 1").find("has no slider"), std::string::npos);

  EXPECT_EQ(Value("type Canvas/Name Rexford"), "Rexfo");  // the character limit holds
  // The end-edit callback must have run, and with the shortened text rather than the seven letters
  // sent.
  EXPECT_EQ(submitted, "Rexfo");
  EXPECT_EQ(Value("get Canvas/Name")["inputText"], "Rexfo");
  EXPECT_NE(Error("type Canvas/Volume hi").find("has no input field"), std::string::npos);

  // The label's text comes back with its colour markup still in it.
  EXPECT_EQ(Value("get Canvas/Title")["text"], "<#ff0000>Hi</color> there");
}

TEST_F(GameHost, PreferencesKeysAndAxes) {
  EXPECT_EQ(Value("pref get int GameCoins"), 0);
  EXPECT_EQ(Value("pref set float sfxVolume 0.25"), 0.25);
  // The fallback of 1 differs from the stored value, so a write that never reached the store would
  // show. 0.25 is exact in binary, so float and double compare equal.
  EXPECT_EQ(Prefs::Current().GetFloat("sfxVolume", 1), 0.25f);
  // A key read as another kind gives that kind's default.
  EXPECT_EQ(Value("pref get int sfxVolume"), 0);

  Value("key Left down");
  EXPECT_TRUE(input->IsHeld("Left"));
  Value("key Left up");
  EXPECT_FALSE(input->IsHeld("Left"));
  EXPECT_NE(Error("key Warp press").find("unknown key \"Warp\""), std::string::npos);

  // The reply holds the number after rounding to float, hence the float literal. The largest float
  // is about 3.403e38, so 3.4e38 fits and 1e39 is refused.
  EXPECT_EQ(Value("pref set float sensitivity 3.4e38"), 3.4e38f);
  EXPECT_NE(Error("pref set float sensitivity 1e39").find("float range"), std::string::npos);

  EXPECT_EQ(Value("axis Vertical 3"), 1.0);  // clamped
  EXPECT_EQ(InputAxes::Get(AxisNames::kVertical), 1.0f);
  EXPECT_NE(Error("screenshot x.png").find("headless"), std::string::npos);
}

// A store that cannot reach its file answers "not saved" instead of ok, and keeps the value for the session.
TEST_F(GameHost, PreferenceWriteOnASessionStoreAnswersNotSaved) {
  Log::SetStderr(false);
  ff::testing::TempDir dir;
  // The folder "gone" does not exist yet, so the file cannot be created and the store falls back
  // to lasting for the session only.
  Prefs::Use(PreferenceStore::Open(dir.File("gone/prefs.sqlite")));
  ASSERT_TRUE(Prefs::Current().IsSessionStore());
  EXPECT_NE(Error("pref set int GameCoins 250").find("not saved"), std::string::npos);
  EXPECT_EQ(Value("pref get int GameCoins"), 250);
  std::filesystem::create_directory(dir.File("gone"));
  // With the folder now in place, a retry attaches the store to its file and later writes are
  // answered as ok again.
  ASSERT_TRUE(Prefs::Current().Retry());
  EXPECT_EQ(Value("pref set int GameCoins 300"), 300);
  // The store that wrote the value is replaced first, so the 300 read next has to come from the
  // file.
  Prefs::UseInMemory();
  EXPECT_EQ(PreferenceStore::Open(dir.File("gone/prefs.sqlite"))->GetInt("GameCoins"), 300);
  Log::SetStderr(true);
}

}  // namespace
