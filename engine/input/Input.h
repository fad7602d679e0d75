#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/scene/Engine.h"

namespace ff {

// What feeds a named axis (each part in [-1, 1], summed and clamped): keys and pad buttons pushing it down or
// up, one stick direction (with the dead zone), and the triggers (right minus left). Keys of one letter or
// digit do not count while an input field has the focus, so typing a name moves nothing.
struct AxisBinding {
  enum class Stick { None, X, Y };
  std::vector<std::string> negativeKeys, positiveKeys;  // key names, pad buttons among them
  Stick stick = Stick::None;
  bool triggers = false;
};

// Keyboard, pointer, touch and gamepad state for the frame. Windowed runs feed it from the window system's
// events (the input backend, engine/input/sdl); headless runs, automation and tests inject the same events by
// hand. Events arriving between frames take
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

  // Axes, each in [-1, 1], by the names the program binds (BindAxis); names are case-insensitive and an
  // unbound name reads 0.
  void BindAxis(std::string_view axis, AxisBinding binding);
  void ClearAxisBindings() { bindings_.clear(); }
  // The bound keys (letters and digits not while an input field has the focus).
  float KeyAxis(std::string_view axis) const;
  // The bound stick direction with the dead zone applied, the triggers and the bound pad buttons.
  float PadAxis(std::string_view axis) const;
  // Keys + gamepad + held on-screen controls (AxisHoldControl), clamped.
  float Axis(std::string_view axis) const;

  // Window size used to map window pixels to the UI's reference pixels (taken from the UISystem when
  // present).
  void SetWindowSize(int width, int height);
  Vec2 WindowSize() const { return Vec2(float(windowWidth_), float(windowHeight_)); }

  // For input backends: let go of every held key and pointer (the window lost the focus and will not see them
  // go up); let go of the pad's buttons, stick and triggers (the pad was unplugged); forget a pointer that
  // ended (a lifted finger).
  void ReleaseEverything();
  void ReleasePad();
  void ForgetPointer(int id) { pointers_.erase(id); }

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
  const AxisBinding* Binding(std::string_view axis) const;

  std::unordered_map<std::string, KeyState> keys_;
  std::unordered_map<std::string, AxisBinding> bindings_;  // by lower-case axis name
  std::unordered_map<int, PointerState> pointers_;
  std::string typed_;
  Vec2 stick_, triggers_;
  int windowWidth_ = 1280, windowHeight_ = 720;
};

}  // namespace ff
