/*
 * Turns SDL events, or the same calls made by hand, into key, pointer, stick and trigger state
 * that game code polls. Keyboard keys and pad buttons share one map under canonical names, and so
 * one held/pressed/released logic. Pointer and text input is recorded here and passed on at once
 * to the current engine's UISystem, if it has one. Axes are not stored but worked out on demand
 * from held keys, pad state and on-screen controls. Render must come after the frame's readers,
 * since it wipes the presses, releases and typed text they look at.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "engine/core/Mathf.h"
#include "engine/input/AxisHoldControl.h"
#include "engine/input/WindowEvents.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

std::string Lower(std::string_view s) {
  std::string o(s);
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast.
  for (char& c : o) c = char(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// Lower-case name -> canonical name.
const std::unordered_map<std::string, std::string>& KeyTable() {
  // Built once, on the first lookup. Keys are lower-case and values keep the canonical spelling,
  // so "leftshift" and "LEFTSHIFT" both find "LeftShift".
  static const std::unordered_map<std::string, std::string> table = [] {
    std::unordered_map<std::string, std::string> t;
    auto add = [&](const std::string& n) { t[Lower(n)] = n; };
    for (char c = 'A'; c <= 'Z'; ++c) add(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) add(std::string(1, c));
    for (int i = 1; i <= 12; ++i) add("F" + std::to_string(i));
    for (const char* n : {"Left",
                          "Right",
                          "Up",
                          "Down",
                          "Space",
                          "Return",
                          "Escape",
                          "Tab",
                          "Backspace",
                          "Delete",
                          "LeftShift",
                          "RightShift",
                          "LeftCtrl",
                          "RightCtrl",
                          "LeftAlt",
                          "RightAlt",
                          "PadA",
                          "PadB",
                          "PadX",
                          "PadY",
                          "PadStart",
                          "PadBack",
                          "PadLeftShoulder",
                          "PadRightShoulder",
                          "PadUp",
                          "PadDown",
                          "PadLeft",
                          "PadRight"})
      add(n);
    // Aliases lead to an existing name, so "enter" and "Return" share one KeyState.
    t["enter"] = "Return";
    t["esc"] = "Escape";
    return t;
  }();
  return table;
}

std::string FromSdlKey(SDL_Keycode k) {
  // SDL's letter, digit and F1 to F12 codes each run consecutively, so an offset gives the name:
  // SDLK_d - SDLK_a is 3, and 'A' + 3 is 'D'.
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('A' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
  if (k >= SDLK_F1 && k <= SDLK_F12) return "F" + std::to_string(1 + (k - SDLK_F1));
  switch (k) {
    case SDLK_LEFT:
      return "Left";
    case SDLK_RIGHT:
      return "Right";
    case SDLK_UP:
      return "Up";
    case SDLK_DOWN:
      return "Down";
    case SDLK_SPACE:
      return "Space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "Return";
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_TAB:
      return "Tab";
    case SDLK_BACKSPACE:
      return "Backspace";
    case SDLK_DELETE:
      return "Delete";
    case SDLK_LSHIFT:
      return "LeftShift";
    case SDLK_RSHIFT:
      return "RightShift";
    case SDLK_LCTRL:
      return "LeftCtrl";
    case SDLK_RCTRL:
      return "RightCtrl";
    case SDLK_LALT:
      return "LeftAlt";
    case SDLK_RALT:
      return "RightAlt";
    default:
      return {};
  }
}

std::string FromPadButton(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return "PadA";
    case SDL_CONTROLLER_BUTTON_B:
      return "PadB";
    case SDL_CONTROLLER_BUTTON_X:
      return "PadX";
    case SDL_CONTROLLER_BUTTON_Y:
      return "PadY";
    case SDL_CONTROLLER_BUTTON_START:
      return "PadStart";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "PadBack";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "PadLeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "PadRightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "PadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "PadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "PadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "PadRight";
    default:
      return {};
  }
}

float AxisFromShort(Sint16 v) {
  // A Sint16 reaches -32768, which divided by 32767 falls just below -1; max brings it back into
  // range.
  return std::max(-1.0f, float(v) / 32767.0f);
}

// Touch ids are 64-bit and arbitrary; fingers are mapped to pointer ids from 1 up (0 is the mouse).
std::unordered_map<SDL_FingerID, int> fingerIds;
int nextFingerPointer = 1;

int PointerIdForFinger(SDL_FingerID f) {
  auto it = fingerIds.find(f);
  if (it != fingerIds.end()) return it->second;
  int id = nextFingerPointer++;
  // Wraps to 1, not 0, because pointer 0 is the mouse.
  if (nextFingerPointer > 1000000) nextFingerPointer = 1;
  fingerIds[f] = id;
  return id;
}

}  // namespace

Input::Input() = default;

Input::~Input() {
  // pads_ owns the handles opened in OpenGamepads, so they must be closed here, while SDL's
  // controller support is still running.
  for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
}

Input* Input::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->System<Input>() : nullptr;
}

std::string Input::CanonicalKeyName(std::string_view key) {
  auto it = KeyTable().find(Lower(key));
  return it == KeyTable().end() ? std::string() : it->second;
}

bool Input::IsKnownKey(std::string_view key) {
  return !CanonicalKeyName(key).empty();
}

bool Input::IsHeld(std::string_view key) const {
  auto it = keys_.find(CanonicalKeyName(key));
  // An unknown name becomes an empty string, which KeyDown and KeyUp refuse to store, so it reads
  // as not held. WasPressed and WasReleased rely on the same rule.
  return it != keys_.end() && it->second.held;
}

bool Input::WasPressed(std::string_view key) const {
  auto it = keys_.find(CanonicalKeyName(key));
  return it != keys_.end() && it->second.pressed;
}

bool Input::WasReleased(std::string_view key) const {
  auto it = keys_.find(CanonicalKeyName(key));
  return it != keys_.end() && it->second.released;
}

bool Input::KeyDown(std::string_view key) {
  std::string k = CanonicalKeyName(key);
  if (k.empty()) return false;
  KeyState& s = keys_[k];
  if (!s.held) s.pressed = true;  // key repeat does not press again
  s.held = true;
  s.releaseLater = false;
  return true;
}

bool Input::KeyUp(std::string_view key) {
  std::string k = CanonicalKeyName(key);
  if (k.empty()) return false;
  KeyState& s = keys_[k];
  // Only a held key can be released. A tap that goes down and up between two Render calls ends
  // with held false but pressed and released both true, so the frame does not miss it.
  if (s.held) s.released = true;
  s.held = false;
  s.releaseLater = false;
  return true;
}

bool Input::KeyPress(std::string_view key) {
  if (!KeyDown(key)) return false;
  // Must follow KeyDown, which clears releaseLater.
  keys_[CanonicalKeyName(key)].releaseLater = true;
  return true;
}

void Input::Render() {
  for (auto& [name, s] : keys_) {
    s.pressed = false;
    s.released = false;
    // Runs after the flags are cleared, or the deferred release would be wiped at once. After
    // KeyPress("Space"), the first frame sees pressed and held, this Render swaps them for
    // released, and the next Render clears that.
    if (s.releaseLater) {
      s.releaseLater = false;
      s.held = false;
      s.released = true;  // seen during the next frame
    }
  }
  typed_.clear();
}

void Input::SetWindowSize(int width, int height) {
  // At least 1 each way, because HandleSdlEvent multiplies normalised finger positions by these
  // sizes.
  windowWidth_ = std::max(1, width);
  windowHeight_ = std::max(1, height);
}

void Input::ForwardPointer(int kind, int id, Vec2 windowPos) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  UISystem* ui = UISystem::Find(*e);
  if (!ui) return;
  Vec2 ref = ui->WindowToReference(windowPos);
  if (kind == 0)
    ui->PointerDown(ref, id);
  else if (kind == 1)
    ui->PointerMove(ref, id);
  else
    ui->PointerUp(ref, id);
}

void Input::PointerDown(int id, Vec2 p) {
  // The state changes before the UI is told, so code that the UI runs in response already reads
  // the new pointer state.
  pointers_[id] = {true, p};
  ForwardPointer(0, id, p);
}

void Input::PointerMove(int id, Vec2 p) {
  auto& s = pointers_[id];
  s.pos = p;
  // The position is kept even for a mouse that only hovers, but the UI hears of moves only while
  // the pointer is down.
  if (s.down) ForwardPointer(1, id, p);
}

void Input::PointerUp(int id, Vec2 p) {
  auto it = pointers_.find(id);
  // Read before the entry is overwritten. An up with no matching down, such as a mouse button let
  // go after focus loss cleared it, is not forwarded.
  bool wasDown = it != pointers_.end() && it->second.down;
  pointers_[id] = {false, p};
  if (wasDown) ForwardPointer(2, id, p);
}

bool Input::IsPointerDown(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && it->second.down;
}

Vec2 Input::PointerPosition(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? Vec2() : it->second.pos;
}

int Input::ActivePointerCount() const {
  int n = 0;
  // A hovering mouse has an entry too, so the size of pointers_ would overcount.
  for (auto& [id, s] : pointers_) n += s.down ? 1 : 0;
  return n;
}

void Input::TypeText(std::string_view utf8) {
  typed_ += utf8;
  if (Engine* e = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*e)) ui->TypeText(utf8);
}

void Input::SetStick(float x, float y) {
  // Clamps injected values; SDL axis events write stick_ directly, as AxisFromShort already keeps
  // them in range.
  stick_ = {Mathf::Clamp(x, -1.0f, 1.0f), Mathf::Clamp(y, -1.0f, 1.0f)};
}

void Input::SetTriggers(float l, float r) {
  triggers_ = {Mathf::Clamp01(l), Mathf::Clamp01(r)};
}

float Input::KeyAxis(std::string_view axis) const {
  std::string a = Lower(axis);
  // Letters typed into a focused input field do not steer.
  bool letters = true;
  if (Engine* e = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*e)) letters = !ui->WantsTextInput();
  float v = 0;
  if (a == "horizontal") {
    // Left and A together still count once, while left and right together cancel to 0.
    if (IsHeld("Left") || (letters && IsHeld("A"))) v -= 1;
    if (IsHeld("Right") || (letters && IsHeld("D"))) v += 1;
  } else if (a == "vertical") {
    if (IsHeld("Up") || (letters && IsHeld("W"))) v += 1;
    if (IsHeld("Down") || (letters && IsHeld("S"))) v -= 1;
  }
  return v;
}

float Input::PadAxis(std::string_view axis) const {
  std::string a = Lower(axis);
  // Applied to each stick axis by itself, keeping the sign. With a dead zone of 0.15, a tilt of
  // -0.575 gives (0.575 - 0.15) / 0.85 = 0.5, returned as -0.5.
  auto dz = [&](float v) {
    float m = std::fabs(v);
    if (m <= stickDeadZone) return 0.0f;
    // Rescaled so the output starts at 0 at the edge of the dead zone and reaches 1 at full tilt.
    float s = (m - stickDeadZone) / (1 - stickDeadZone);
    return v < 0 ? -s : s;
  };
  if (a == "horizontal") {
    float v = dz(stick_.x);
    if (IsHeld("PadLeft")) v -= 1;
    if (IsHeld("PadRight")) v += 1;
    return Mathf::Clamp(v, -1.0f, 1.0f);
  }
  if (a == "vertical") {
    // triggers_.y is the right trigger and triggers_.x the left: with the stick at rest, right at
    // 1 and left at 0.25 give 0.75. The sum can leave [-1, 1] until the final clamp.
    float v = dz(stick_.y) + triggers_.y - triggers_.x;
    if (IsHeld("PadUp")) v += 1;
    if (IsHeld("PadDown")) v -= 1;
    return Mathf::Clamp(v, -1.0f, 1.0f);
  }
  return 0;
}

float Input::Axis(std::string_view axis) const {
  // Sources add up rather than override each other: D held (+1) with the on-screen left control
  // (-1) gives 0. For names other than the two that KeyAxis and PadAxis know, only on-screen
  // controls contribute.
  return Mathf::Clamp(KeyAxis(axis) + PadAxis(axis) + AxisHoldControl::Contribution(axis), -1.0f, 1.0f);
}

bool Input::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // sym is the key's meaning in the current layout, not its physical place, so "W" is
      // whichever key types a W.
      std::string k = FromSdlKey(e.key.keysym.sym);
      if (k.empty()) return false;
      if (e.type == SDL_KEYDOWN) {
        KeyDown(k);
        // Editing keys for a focused input field.
        if (Engine* en = Engine::CurrentOrNull())
          if (UISystem* ui = UISystem::Find(*en); ui && ui->WantsTextInput()) {
            // SDL repeats SDL_KEYDOWN while a key stays down, so a held Backspace keeps deleting
            // even though KeyDown records just one press.
            if (k == "Backspace") ui->Backspace();
            if (k == "Return") ui->Submit();
          }
      } else {
        KeyUp(k);
      }
      return true;
    }
    case SDL_TEXTINPUT:
      TypeText(e.text.text);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes up mouse events from touches. They are skipped here and in the motion case,
      // or one finger would act both as itself and as the mouse.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      PointerDown(0, Vec2(float(e.button.x), float(e.button.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      PointerUp(0, Vec2(float(e.button.x), float(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      PointerMove(0, Vec2(float(e.motion.x), float(e.motion.y)));
      return true;
    // A finger at x 0.5 in a window 1280 wide lands on pixel 640, the same space the mouse uses.
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are normalised to the window.
      Vec2 p(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_);
      int id = PointerIdForFinger(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        PointerDown(id, p);
      else if (e.type == SDL_FINGERUP) {
        // PointerUp needs the entry to know that the finger was down, so erasing comes last.
        // Dropping both entries keeps the maps from growing with every touch, and the next touch
        // gets a fresh pointer id.
        PointerUp(id, p);
        pointers_.erase(id);
        fingerIds.erase(e.tfinger.fingerId);
      } else
        PointerMove(id, p);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      float v = AxisFromShort(e.caxis.value);
      // The event's controller id is not read: all open pads drive the same stick and triggers,
      // and the latest event wins.
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          stick_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          stick_.y = -v;
          break;  // SDL's y grows downwards
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          triggers_.x = std::max(0.0f, v);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          triggers_.y = std::max(0.0f, v);
          break;
        default:
          return false;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      std::string k = FromPadButton(e.cbutton.button);
      if (k.empty()) return false;
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        KeyDown(k);
      else
        KeyUp(k);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Rescans all devices instead of using the event's index; pads already open are skipped.
      OpenGamepads();
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        // Taken out of pads_ before closing, so the destructor does not close the same handle
        // again.
        pads_.erase(std::remove(pads_.begin(), pads_.end(), static_cast<void*>(c)), pads_.end());
        SDL_GameControllerClose(c);
      }
      // An unplugged pad leaves nothing pushed.
      stick_ = {};
      triggers_ = {};
      // rfind with position 0 tests for a prefix. Pad button names start with "Pad" and no
      // keyboard name does, so held keyboard keys stay held.
      for (auto& [name, s] : keys_)
        if (name.rfind("Pad", 0) == 0 && s.held) s.held = false, s.released = true;
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetWindowSize(e.window.data1, e.window.data2);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Nothing stays held while the window cannot see the key going up.
        for (auto& [name, s] : keys_)
          if (s.held) s.held = false, s.released = true;
        if (Engine* en = Engine::CurrentOrNull())
          if (UISystem* ui = UISystem::Find(*en))
            for (auto& [id, p] : pointers_)
              if (p.down) ui->PointerCancel(id);
        // Cleared only after the cancels, which pick their pointers by this flag.
        for (auto& [id, p] : pointers_) p.down = false;
      }
      // Listeners are told last, so on focus loss they already find every key and pointer up.
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          WindowEvents::Raise(WindowEvents::Kind::FocusLost);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          WindowEvents::Raise(WindowEvents::Kind::FocusGained);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          WindowEvents::Raise(WindowEvents::Kind::Minimized);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          WindowEvents::Raise(WindowEvents::Kind::Restored);
          break;
      }
      return true;
    case SDL_QUIT:
      if (Engine* en = Engine::CurrentOrNull()) en->RequestQuit();
      return true;
    default:
      return false;
  }
}

void Input::PumpSdlEvents(const std::function<void(const SDL_Event&)>& also) {
  // Without SDL's video or event system there is no queue to poll, so a headless run can call this
  // and nothing happens.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_EVENTS)) return;
  // Text events (and a phone's on-screen keyboard) only while an input field has the focus.
  bool wantText = false;
  if (Engine* en = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*en)) wantText = ui->WantsTextInput();
  // Compared with SDL's own state, so text input is started or stopped only on a change. A focus
  // change caused by the events below takes effect at the next pump.
  if (wantText != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The callback only observes: it returns nothing, so it cannot keep the event from being
    // handled.
    if (also) also(e);
    HandleSdlEvent(e);
  }
}

void Input::OpenGamepads() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_JoystickID jid = SDL_JoystickGetDeviceInstanceID(i);
    // A device index can shift as pads come and go, while an instance id stays with its device, so
    // the check uses the id.
    if (SDL_GameControllerFromInstanceID(jid)) continue;  // already open
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads_.push_back(c);
  }
}

}  // namespace ff
