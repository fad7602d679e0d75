#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/AxisHoldControl.h"
#include "engine/input/Input.h"
#include "engine/input/WindowEvents.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

// Records what a component sees of a key during its frame update.
struct KeyProbe : Component {
  FF_COMPONENT(KeyProbe)
 public:
  // Both pointers must be set before the first frame, because OnFrame writes through them
  // unchecked.
  bool* held = nullptr;
  bool* pressed = nullptr;
  // Both flags are overwritten on each run, so after RunFrames(1) they hold what that frame saw,
  // including false once the key is up.
  void OnFrame() override {
    *held = Input::Current()->IsHeld("Return");
    *pressed = Input::Current()->WasPressed("Return");
  }
};

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    input = engine.AddSystem(std::make_unique<Input>());
    sdl = std::make_unique<SdlInput>(*input);
    // A car's controls, as a game binds them.
    using Stick = AxisBinding::Stick;
    input->BindAxis("Horizontal", {{"Left", "A", "PadLeft"}, {"Right", "D", "PadRight"}, Stick::X, false});
    input->BindAxis("Vertical", {{"Down", "S", "PadDown"}, {"Up", "W", "PadUp"}, Stick::Y, true});
    ui = &UISystem::Of(engine);
    ui->SetViewport(1920, 1080);
  }

  // A button centred at (x, y) reference pixels.
  Button* MakeButton(const char* name, float x, float y, int* clicks = nullptr) {
    // The canvas is made by the first button and shared by later ones, so tests without buttons
    // have none.
    if (!canvas) {
      canvas = GameObject::Create("Canvas");
      canvas->Add<Canvas>();
    }
    GameObject* g = GameObject::Create(name, &canvas->transform());
    // The size reaches 100 and 60 pixels either side of the centre: a button at (500, 300) covers
    // x 400 to 600 and y 240 to 360.
    g->Add<UIRect>()->SetAnchor({0, 0}).SetSize({200, 120}).SetPosition({x, y});
    g->Add<Image>();
    Button* b = g->Add<Button>();
    // The lambda keeps the raw pointer, so the counter must outlive the last click.
    if (clicks) b->boundActions.push_back([clicks] { ++*clicks; });
    return b;
  }

  Engine engine;
  Input* input;
  std::unique_ptr<SdlInput> sdl;
  UISystem* ui;
  GameObject* canvas = nullptr;
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndHoldsLastUntilRelease) {
  ASSERT_TRUE(input->KeyDown("space"));  // names are case-insensitive
  engine.RunFrames(1);
  // The frame after the event: the system's end-of-frame clears edges, so read them before it runs.
  input->KeyDown("W");
  EXPECT_TRUE(input->WasPressed("W"));
  EXPECT_TRUE(input->IsHeld("W"));
  engine.RunFrames(1);
  EXPECT_FALSE(input->WasPressed("W"));
  EXPECT_TRUE(input->IsHeld("w"));
  input->KeyDown("W");  // a repeat while held is no new press
  EXPECT_FALSE(input->WasPressed("W"));
  input->KeyUp("W");
  // The release edge and the end of the hold show at once, without a frame in between.
  EXPECT_TRUE(input->WasReleased("W"));
  EXPECT_FALSE(input->IsHeld("W"));
  engine.RunFrames(1);
  EXPECT_FALSE(input->WasReleased("W"));
}

TEST_F(InputTest, PressIsSeenByTheNextFrameThenReleases) {
  bool heldInFrame = false, pressedInFrame = false;
  auto* probe = GameObject::Create("Probe")->Add<KeyProbe>();
  probe->held = &heldInFrame;
  probe->pressed = &pressedInFrame;
  engine.RunFrames(1);
  // Enter and Return name the same key: it is pressed under one name and read under the other.
  ASSERT_TRUE(input->KeyPress("Enter"));
  engine.RunFrames(1);
  EXPECT_TRUE(heldInFrame);
  EXPECT_TRUE(pressedInFrame);
  // KeyPress stays down for one whole frame and lets go at its end, so the release edge can be
  // read here and the next frame finds the key up.
  EXPECT_TRUE(input->WasReleased("Return"));
  engine.RunFrames(1);
  EXPECT_FALSE(heldInFrame);
  EXPECT_FALSE(pressedInFrame);
}

TEST(SdlPointer, HighDpiWindowsScalePointerPositionsToDrawablePixels) {
  struct Case {
    int ww, wh, dw, dh;
    Vec2 expected;  // for a pointer at (100, 50) in window units
  };
  const Case cases[] = {
      {1280, 720, 1280, 720, {100, 50}},    // an ordinary display
      {1280, 720, 2560, 1440, {200, 100}},  // twice the pixels of its size
      {1280, 720, 1920, 1080, {150, 75}},
      {0, 0, 2560, 1440, {100, 50}},  // sizes not known yet: unchanged
  };
  for (const Case& c : cases) {
    Vec2 p = SdlInput::PointerScale(Vec2(100, 50), c.ww, c.wh, c.dw, c.dh);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.dw;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.dw;
  }
}

TEST_F(InputTest, UnknownKeysAreRefused) {
  EXPECT_FALSE(input->KeyDown("Hyperspace"));
  EXPECT_FALSE(input->KeyPress(""));
  EXPECT_FALSE(Input::IsKnownKey("F13"));
  EXPECT_EQ(Input::CanonicalKeyName("leftshift"), "LeftShift");
  EXPECT_FALSE(input->IsHeld("Hyperspace"));
}

// Each axis adds its sources and is then limited to -1 to 1. Key A with the stick at 0.575 gives
// -1 + 0.5 = -0.5, and triggers 0.25 and 1 give 1 - 0.25 = 0.75. The stick is rescaled beyond its
// dead zone: with 0.15 as the dead zone, (0.575 - 0.15) / 0.85 = 0.5.
TEST_F(InputTest, AxesFromKeysStickAndTriggers) {
  struct Case {
    std::vector<const char*> keys;
    Vec2 stick;
    Vec2 triggers;  // left, right
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{}, {0, 0}, {0, 0}, 0, 0},
      {{"Left"}, {0, 0}, {0, 0}, -1, 0},
      {{"D"}, {0, 0}, {0, 0}, 1, 0},
      {{"Left", "Right"}, {0, 0}, {0, 0}, 0, 0},
      {{"W"}, {0, 0}, {0, 0}, 0, 1},
      {{"Down", "S"}, {0, 0}, {0, 0}, 0, -1},
      {{}, {0.1f, -0.1f}, {0, 0}, 0, 0},   // inside the dead zone
      {{}, {1, -1}, {0, 0}, 1, -1},        // full tilt
      {{}, {0.575f, 0}, {0, 0}, 0.5f, 0},  // halfway between dead zone and edge
      {{}, {0, 0}, {0.25f, 1}, 0, 0.75f},  // right trigger accelerates, left brakes
      {{"Right"}, {1, 0}, {0, 0}, 1, 0},   // clamped
      {{"A"}, {0.575f, 0}, {0, 0}, -0.5f, 0},
  };
  for (const Case& c : cases) {
    // One Input serves all cases, so keys from the previous case are let go first. A new case that
    // uses another key must add it to this list.
    for (const char* k : {"Left", "Right", "A", "D", "W", "S", "Up", "Down"}) input->KeyUp(k);
    for (const char* k : c.keys) input->KeyDown(k);
    input->SetStick(c.stick.x, c.stick.y);
    input->SetTriggers(c.triggers.x, c.triggers.y);
    std::string what = std::to_string(c.keys.size()) + " keys, stick " + std::to_string(c.stick.x);
    EXPECT_NEAR(input->Axis("Horizontal"), c.horizontal, 1e-4f) << what;
    EXPECT_NEAR(input->Axis("Vertical"), c.vertical, 1e-4f) << what;
  }
  // An axis name that is not known reads as 0.
  EXPECT_EQ(input->Axis("Sideways"), 0);
}

// The engine knows no axis of its own: an axis reads what the program bound to it, and a new binding replaces
// the old one.
TEST_F(InputTest, AxesReadWhatIsBoundToThem) {
  EXPECT_EQ(input->Axis("Lift"), 0);
  input->BindAxis("Lift", {{"Q"}, {"E", "PadY"}, AxisBinding::Stick::None, false});
  input->KeyDown("E");
  EXPECT_EQ(input->Axis("lift"), 1);
  input->KeyDown("Q");
  EXPECT_EQ(input->Axis("Lift"), 0);
  input->KeyUp("E");
  input->KeyUp("Q");
  input->KeyDown("PadY");
  EXPECT_EQ(input->Axis("Lift"), 1);
  input->SetStick(1, 0);
  EXPECT_EQ(input->Axis("Lift"), 1) << "no stick bound";
  input->BindAxis("Lift", {{}, {"Up"}, AxisBinding::Stick::X, false});
  EXPECT_EQ(input->Axis("Lift"), 1) << "the stick now";
  input->SetStick(0, 0);
  EXPECT_EQ(input->Axis("Lift"), 0) << "PadY is no longer bound";
}

TEST_F(InputTest, MouseClicksReachTheButtonThroughHitTesting) {
  int clicks = 0;
  MakeButton("Play", 500, 300, &clicks);
  engine.RunFrames(1);
  // Half-size window: window pixels are half the reference pixels.
  ui->SetViewport(960, 540);
  // (250, 150) in the half-size window is (500, 300) in reference pixels, the centre of the
  // button.
  input->PointerDown(0, {250, 150});
  input->PointerUp(0, {250, 150});
  EXPECT_EQ(clicks, 1);
  input->PointerDown(0, {250, 150});
  // This point maps to (800, 800), well outside the button, so the press is dropped.
  input->PointerUp(0, {400, 400});  // released elsewhere: no click
  EXPECT_EQ(clicks, 1);
  input->PointerUp(0, {250, 150});  // an up without a down does nothing
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, HoldControlsFeedTheirAxisWhileHeld) {
  Button* left = MakeButton("SteerLeft", 200, 900);
  left->gameObject().Add<AxisHoldControl>("Horizontal", -1.0f);
  Button* gas = MakeButton("Gas", 1700, 900);
  gas->gameObject().Add<AxisHoldControl>("Vertical", 1.0f);
  Button* right = MakeButton("SteerRight", 500, 900);
  right->gameObject().Add<AxisHoldControl>("Horizontal", 1.0f);
  engine.RunFrames(1);
  EXPECT_EQ(input->Axis("Horizontal"), 0);

  // Two fingers at once: steer left and accelerate.
  input->PointerDown(1, {200, 900});
  input->PointerDown(2, {1700, 900});
  EXPECT_EQ(input->ActivePointerCount(), 2);
  EXPECT_FLOAT_EQ(input->Axis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(input->Axis("Vertical"), 1);
  // Both steering buttons held cancel out.
  input->PointerDown(3, {500, 900});
  EXPECT_FLOAT_EQ(input->Axis("Horizontal"), 0);
  // Fingers lift in a different order than they landed. Each id lets go of its own button, so
  // pointer 2 still holds the gas.
  input->PointerUp(3, {500, 900});
  input->PointerUp(1, {200, 900});
  EXPECT_FLOAT_EQ(input->Axis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(input->Axis("Vertical"), 1);
  // A held control whose object goes inactive stops contributing.
  gas->gameObject().SetActive(false);
  // Pointer 2 never sent an up, so going inactive is enough to bring the axis back to 0.
  EXPECT_FLOAT_EQ(input->Axis("Vertical"), 0);
}

TEST_F(InputTest, SdlEventsAreTranslated) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_LEFT;
  EXPECT_TRUE(sdl->Handle(e));
  EXPECT_TRUE(input->IsHeld("Left"));
  e.type = SDL_KEYUP;
  sdl->Handle(e);
  EXPECT_FALSE(input->IsHeld("Left"));

  e = {};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = -32768;  // stick pushed up
  sdl->Handle(e);
  EXPECT_FLOAT_EQ(input->Stick().y, 1);
  e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  e.caxis.value = 32767;
  sdl->Handle(e);
  EXPECT_FLOAT_EQ(input->RightTrigger(), 1);

  e = {};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  sdl->Handle(e);
  EXPECT_TRUE(input->IsHeld("PadA"));
  // Unplugging the pad lets go of everything it held.
  e = {};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = 99;
  sdl->Handle(e);
  EXPECT_FALSE(input->IsHeld("PadA"));
  EXPECT_EQ(input->Axis("Vertical"), 0);

  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_CAPSLOCK;  // no name of ours
  EXPECT_FALSE(sdl->Handle(e));

  e = {};
  e.type = SDL_QUIT;
  sdl->Handle(e);
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(InputTest, TouchAndTextEventsReachTheUi) {
  int clicks = 0;
  MakeButton("Play", 960, 540, &clicks);
  GameObject* fieldObject = GameObject::Create("Name", &canvas->transform());
  fieldObject->Add<UIRect>()->SetAnchor({0, 0}).SetSize({400, 100}).SetPosition({960, 200});
  InputField* field = fieldObject->Add<InputField>();
  engine.RunFrames(1);

  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  e.tfinger.x = 0.5f;  // normalised to the window
  e.tfinger.y = 0.5f;
  input->SetWindowSize(1920, 1080);
  sdl->Handle(e);
  e.type = SDL_FINGERUP;
  sdl->Handle(e);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(input->ActivePointerCount(), 0);

  // Tap the field to focus it, then type.
  input->PointerDown(0, {960, 200});
  input->PointerUp(0, {960, 200});
  ASSERT_TRUE(ui->WantsTextInput());
  e = {};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "Rex");
  sdl->Handle(e);
  EXPECT_EQ(field->Text(), "Rex");
  EXPECT_EQ(input->TypedText(), "Rex");
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
  sdl->Handle(e);
  EXPECT_EQ(field->Text(), "Re");
  // Typing letters into the field does not steer; the arrows still do.
  input->KeyDown("D");
  EXPECT_EQ(input->Axis("Horizontal"), 0);
  input->KeyDown("Left");
  EXPECT_EQ(input->Axis("Horizontal"), -1);
}

TEST_F(InputTest, KeysPadAndStickMoveAndPressTheKeyFocus) {
  int left = 0, right = 0;
  MakeButton("Left", 500, 500, &left);
  Button* r = MakeButton("Right", 1200, 500, &right);
  r->gameObject().Get<UIRect>()->keyFocus = UIRect::KeyFocus::Main;
  engine.RunFrames(1);
  struct Step {
    const char* key;  // pressed, or "" for a stick push to stickX
    float stickX;
    const char* focus;
    int leftClicks, rightClicks;
  } steps[] = {
      {"Return", 0, "Right", 0, 1},  // presses the main control at once
      {"Left", 0, "Left", 0, 1},    {"PadA", 0, "Left", 1, 1}, {"PadRight", 0, "Right", 1, 1},
      {"Space", 0, "Right", 1, 2},  {"", -0.9f, "Left", 1, 2}, {"", -1.0f, "Left", 1, 2},  // one move a push
      {"", 0.1f, "Left", 1, 2},     {"", 0.8f, "Right", 1, 2}, {"Tab", 0, "Left", 1, 2},
  };
  for (const Step& s : steps) {
    if (*s.key)
      input->KeyPress(s.key);
    else
      input->SetStick(s.stickX, 0);
    engine.RunFrames(1);
    SCOPED_TRACE(std::string(s.key) + " stick " + std::to_string(s.stickX));
    ASSERT_NE(ui->KeyFocus(), nullptr);
    EXPECT_EQ(ui->KeyFocus()->gameObject().Name(), s.focus);
    EXPECT_EQ(left, s.leftClicks);
    EXPECT_EQ(right, s.rightClicks);
  }
  EXPECT_TRUE(ui->FocusRingShown());
  input->PointerMove(0, {10, 10});  // the mouse moving hides the ring
  EXPECT_FALSE(ui->FocusRingShown());
}

TEST_F(InputTest, WhileTypingKeysEditTheFieldInsteadOfPressing) {
  int clicks = 0;
  MakeButton("Save", 960, 700, &clicks);
  GameObject* fieldObject = GameObject::Create("Name", &canvas->transform());
  fieldObject->Add<UIRect>()->SetAnchor({0, 0}).SetSize({400, 100}).SetPosition({960, 300});
  InputField* field = fieldObject->Add<InputField>();
  fieldObject->Get<UIRect>()->keyFocus = UIRect::KeyFocus::Main;
  std::string ended;
  field->AddEndEdit([&](const std::string& t) { ended = t; });
  engine.RunFrames(1);

  auto press = [&](const char* key) {
    input->KeyPress(key);
    engine.RunFrames(1);
  };
  press("PadA");  // starts typing into the focused field
  ASSERT_EQ(ui->FocusedField(), field);
  input->TypeText("Rex ");
  press("Space");  // typed as text above; not a press
  input->KeyDown("Backspace");
  input->KeyDown("Backspace");  // held down: repeats
  EXPECT_EQ(field->Text(), "Re");
  press("Return");
  EXPECT_EQ(ended, "Re");
  EXPECT_EQ(ui->FocusedField(), nullptr);
  EXPECT_EQ(clicks, 0);

  press("Return");  // typing again, then Down ends the edit and moves on
  input->TypeText("x");
  press("Down");
  EXPECT_EQ(ended, "Rex");
  press("Return");
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, KeysAreBoundByPlaceAndNamedByTheLayout) {
  // On an AZERTY keyboard the key where W sits on a US one says "z"; it still drives.
  input->BindAxis("Vertical", {{"S"}, {"W"}, AxisBinding::Stick::None, false});
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  e.key.keysym.sym = SDLK_z;
  ASSERT_TRUE(sdl->Handle(e));
  EXPECT_TRUE(input->IsHeld("W"));
  EXPECT_EQ(input->Axis("Vertical"), 1);
  e.type = SDL_KEYUP;
  sdl->Handle(e);
  EXPECT_EQ(input->Axis("Vertical"), 0);

  // Captions come from the backend's layout while it lives (SDL's default US layout here), else our names.
  EXPECT_EQ(input->KeyCaption("W"), "W");  // no keyboard yet: SDL names nothing
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_EQ(input->KeyCaption("Return"), "Return");
  EXPECT_EQ(input->KeyCaption("LeftCtrl"), "Left Ctrl");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  input->SetKeyCaptionSource(
      [](const std::string& k) { return k == "W" ? std::string("Z") : std::string(); });
  EXPECT_EQ(input->KeyCaption("w"), "Z");
  EXPECT_EQ(input->KeyCaption("Q"), "Q");
  sdl.reset();
  EXPECT_EQ(input->KeyCaption("W"), "W");
}

TEST_F(InputTest, ActionsAreBoundAgainSlotBySlotRefusingClashes) {
  input->DeclareAction("steerLeft", "Horizontal", -1);
  input->DeclareAction("steerRight", "Horizontal", 1);
  input->DeclareAction("drive", "Vertical", 1);
  using Keys = std::vector<std::string>;
  ASSERT_EQ(input->ActionKeys("steerLeft"), (Keys{"Left", "A"}));
  ASSERT_EQ(input->ActionPad("steerLeft"), (Keys{"PadLeft"}));
  struct Case {
    int slot;
    const char* key;
    const char* clash;  // the action refused for, "" when bound
    bool problem;
    Keys keys, pad;  // steerLeft's afterwards
  } cases[] = {
      {1, "q", "", false, {"Left", "Q"}, {"PadLeft"}},
      {0, "D", "steerRight", false, {"Left", "Q"}, {"PadLeft"}},
      {0, "W", "drive", false, {"Left", "Q"}, {"PadLeft"}},
      {2, "PadA", "", false, {"Left", "Q"}, {"PadA"}},
      {2, "Z", "", true, {"Left", "Q"}, {"PadA"}},     // a key in the pad's slot
      {0, "PadB", "", true, {"Left", "Q"}, {"PadA"}},  // and a pad button in a key's
      {0, "Nope", "", true, {"Left", "Q"}, {"PadA"}},
      {0, "Q", "", false, {"Q"}, {"PadA"}},  // moves within the action
      {5, "E", "", true, {"Q"}, {"PadA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot) + " " + c.key);
    Input::Rebound r = input->Rebind("steerLeft", c.slot, c.key);
    EXPECT_EQ(r.ok, !*c.clash && !c.problem);
    EXPECT_EQ(r.clash, c.clash);
    EXPECT_EQ(!r.problem.empty(), c.problem);
    EXPECT_EQ(input->ActionKeys("steerLeft"), c.keys);
    EXPECT_EQ(input->ActionPad("steerLeft"), c.pad);
  }
  // The axis follows the binding.
  input->KeyDown("Q");
  EXPECT_EQ(input->Axis("Horizontal"), -1);
  input->KeyUp("Q");
  input->KeyDown("A");
  EXPECT_EQ(input->Axis("Horizontal"), 0);
  input->KeyUp("A");
  EXPECT_EQ(input->Rebind("nothing", 0, "E").problem.empty(), false);

  input->ResetActions();
  EXPECT_EQ(input->ActionKeys("steerLeft"), (Keys{"Left", "A"}));
  EXPECT_EQ(input->ActionPad("steerLeft"), (Keys{"PadLeft"}));
}

TEST_F(InputTest, ACaptureTakesTheNextKeyBeforeTheGameSeesIt) {
  int clicks = 0;
  MakeButton("Ok", 960, 540, &clicks)->gameObject().Get<UIRect>()->keyFocus = UIRect::KeyFocus::Main;
  input->DeclareAction("steerLeft", "Horizontal", -1);
  engine.RunFrames(1);
  std::vector<std::string> seen;
  input->CaptureNextKey([&](const std::string& k) {
    seen.push_back(k);
    return k != "Return";  // Return is not taken: keep waiting
  });
  input->KeyDown("Return");
  input->KeyDown("Return");  // a repeat does not reach the capture
  EXPECT_TRUE(input->Capturing());
  input->KeyDown("Left");
  EXPECT_FALSE(input->Capturing());
  EXPECT_EQ(seen, (std::vector<std::string>{"Return", "Left"}));
  EXPECT_FALSE(input->WasPressed("Left"));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(input->IsHeld("Left"));  // its release is still seen
  input->KeyUp("Left");
  input->KeyUp("Return");
  engine.RunFrames(1);
  input->KeyPress("Left");
  EXPECT_TRUE(input->ActionPressed("steerLeft"));
}

// Fingers as SDL reports them on a phone-shaped window: arbitrary 64-bit ids, positions normalised to the
// window. Each finger holds the control it went down on, whatever the others do.
TEST_F(InputTest, FingersEachHoldTheirOwnControl) {
  Button* left = MakeButton("SteerLeft", 200, 800);
  left->gameObject().Add<AxisHoldControl>("Horizontal", -1.0f);
  Button* gas = MakeButton("Gas", 1500, 800);
  gas->gameObject().Add<AxisHoldControl>("Vertical", 1.0f);
  ui->SetViewport(844, 390);
  input->SetWindowSize(844, 390);
  engine.RunFrames(1);
  auto finger = [&](Uint32 type, SDL_FingerID id, const Button& over, Vec2 nudge = {}) {
    Vec2 w = ui->ReferenceToWindow(ui->CenterOf(over.gameObject()) + nudge);
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = w.x / 844;
    e.tfinger.y = w.y / 390;
    EXPECT_TRUE(sdl->Handle(e));
  };
  const SDL_FingerID thumbL = 0x7fff0000aaaa0001, thumbR = 3;

  finger(SDL_FINGERDOWN, thumbL, *left);
  finger(SDL_FINGERDOWN, thumbR, *gas);
  EXPECT_EQ(input->ActivePointerCount(), 2);
  EXPECT_FLOAT_EQ(input->Axis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(input->Axis("Vertical"), 1);

  // One thumb moving within its control, then lifting, leaves the other one driving.
  finger(SDL_FINGERMOTION, thumbL, *left, {30, -20});
  EXPECT_FLOAT_EQ(input->Axis("Horizontal"), -1);
  finger(SDL_FINGERUP, thumbL, *left);
  EXPECT_FLOAT_EQ(input->Axis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(input->Axis("Vertical"), 1);

  // The same id coming down again is a new touch, on whatever it lands on.
  finger(SDL_FINGERDOWN, thumbL, *gas);
  finger(SDL_FINGERUP, thumbR, *gas);
  EXPECT_TRUE(gas->IsHeld());
  EXPECT_FLOAT_EQ(input->Axis("Vertical"), 1);

  // Sliding off a control lets it go; sliding back on holds it again.
  finger(SDL_FINGERMOTION, thumbL, *left);
  EXPECT_FALSE(gas->IsHeld());
  EXPECT_FALSE(left->IsHeld());
  finger(SDL_FINGERMOTION, thumbL, *gas);
  EXPECT_TRUE(gas->IsHeld());
  finger(SDL_FINGERUP, thumbL, *gas);
  EXPECT_EQ(input->ActivePointerCount(), 0);
  EXPECT_FLOAT_EQ(input->Axis("Vertical"), 0);
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
  Button* b = MakeButton("Gas", 500, 500);
  engine.RunFrames(1);
  input->KeyDown("Up");
  input->PointerDown(4, {500, 500});
  ASSERT_TRUE(b->IsHeld());
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  sdl->Handle(e);
  EXPECT_FALSE(input->IsHeld("Up"));
  EXPECT_FALSE(b->IsHeld());
  EXPECT_EQ(input->ActivePointerCount(), 0);
}

// A browser tab put behind another is only hidden; a desktop window being minimised is often hidden too.
// Either way the game hears of it once, and of its return once.
TEST_F(InputTest, HiddenOrMinimisedWindowIsPutAwayOnce) {
  std::vector<std::string> heard;
  int id = WindowEvents::Subscribe([&](WindowEvents::Kind k) { heard.push_back(WindowEvents::Name(k)); });
  struct Case {
    std::vector<Uint8> events;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {"Minimized", "Restored"}},
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED},
       {"Minimized", "Restored"}},
      // Shown at start, or restored from maximised: nothing was put away.
      {{SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED}, {}},
  };
  for (const Case& c : cases) {
    heard.clear();
    for (Uint8 kind : c.events) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = kind;
      sdl->Handle(e);
    }
    EXPECT_EQ(heard, c.heard) << "case starting with event " << int(c.events.front());
  }
  WindowEvents::Unsubscribe(id);
}

}  // namespace
}  // namespace ff
