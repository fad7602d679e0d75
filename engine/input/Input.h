#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/scene/Engine.h"

union SDL_Event;

namespace ff {

// Keyboard, pointer, touch and gamepad state for the frame. Windowed runs feed it from SDL (PumpSdlEvents);
// headless runs, automation and tests inject the same events by hand. Events arriving between frames take
// effect for the next frame: WasPressed/WasReleased hold for exactly one frame.
//
// Key names are ours: letters "A".."Z", digits "0".."9", "Left", "Right", "Up", "Down", "Space", "Return",
// "Escape", "Tab", "Backspace", "Delete", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt",
// "RightAlt", "F1".."F12"; gamepad buttons "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack",
// "PadLeftShoulder", "PadRightShoulder", "PadUp", "PadDown", "PadLeft", "PadRight". Names are
// case-insensitive on input.
//
// Pointers: the mouse (pointer id 0) and each finger act as touches on the UI. When a UISystem is present,
// pointer events are forwarded to it in reference pixels, and typed text goes to its focused input field.
class Input : public EngineSystem {
 public:
  Input();
  ~Input() override;

  static Input* Current();  // the Input system of the current engine, or nullptr

  // Keys.
  bool IsHeld(std::string_view key) const;
  bool WasPressed(std::string_view key) const;
  bool WasReleased(std::string_view key) const;
  // Injected key events; false for an unknown key name.
  bool KeyDown(std::string_view key);
  bool KeyUp(std::string_view key);
  // Down now and up after the next frame, so the frame in between sees the press.
  bool KeyPress(std::string_view key);
  static bool IsKnownKey(std::string_view key);
  static std::string CanonicalKeyName(std::string_view key);  // "" when unknown

  // Pointers in window pixels (origin top-left, y down). Id 0 is the mouse.
  void PointerDown(int id, Vec2 windowPos);
  void PointerMove(int id, Vec2 windowPos);
  void PointerUp(int id, Vec2 windowPos);
  bool IsPointerDown(int id) const;
  Vec2 PointerPosition(int id) const;
  int ActivePointerCount() const;
  // Text typed this frame (also forwarded to the UI's focused field).
  void TypeText(std::string_view utf8);
  const std::string& TypedText() const { return typed_; }

  // Gamepad: stick axes in [-1, 1] (y up positive), triggers in [0, 1].
  void SetStick(float x, float y);
  void SetTriggers(float left, float right);
  Vec2 Stick() const { return stick_; }
  float LeftTrigger() const { return triggers_.x; }
  float RightTrigger() const { return triggers_.y; }
  float stickDeadZone = 0.15f;

  // Axis helpers, each in [-1, 1].
  // "Horizontal": Left/A = -1, Right/D = +1. "Vertical": Up/W = +1, Down/S = -1. Other names: 0. While an
  // input field has the focus only the arrows count, so typing a name does not drive the car.
  float KeyAxis(std::string_view axis) const;
  // Stick with the dead zone applied; "Vertical" also adds right trigger minus left trigger.
  float PadAxis(std::string_view axis) const;
  // Keys + gamepad + held on-screen controls (AxisHoldControl), clamped.
  float Axis(std::string_view axis) const;

  // Translates and applies one SDL event (keys, mouse, touch, text, controller, quit; window focus and
  // minimise go to WindowEvents). Returns true when used.
  bool HandleSdlEvent(const SDL_Event& e);
  // Polls every pending SDL event; a quit request asks the engine to quit. `also` sees every event first.
  void PumpSdlEvents(const std::function<void(const SDL_Event&)>& also = nullptr);
  // Starts SDL's game controller support if needed and opens attached controllers; later ones open when they
  // are plugged in (through PumpSdlEvents). Safe to call when there are none.
  void OpenGamepads();

  // Window size used to map window pixels to the UI's reference pixels (taken from the UISystem when
  // present).
  void SetWindowSize(int width, int height);

  // Frame boundary: clears this frame's presses/releases and applies deferred releases.
  void Render() override;

 private:
  struct KeyState {
    bool held = false, pressed = false, released = false, releaseLater = false;
  };
  struct PointerState {
    bool down = false;
    Vec2 pos;
  };
  void ForwardPointer(int kind, int id, Vec2 windowPos);

  std::unordered_map<std::string, KeyState> keys_;
  std::unordered_map<int, PointerState> pointers_;
  std::string typed_;
  Vec2 stick_, triggers_;
  int windowWidth_ = 1280, windowHeight_ = 720;
  std::vector<void*> pads_;
};

}  // namespace ff
