#pragma once
#include <array>
#include <functional>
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
// Key names are ours, and name a key by its place on the keyboard (a US layout's names; KeyCaption gives the
// player's): letters "A".."Z", digits "0".."9", "Left", "Right", "Up", "Down", "Space", "Return",
// "Escape", "Tab", "Backspace", "Delete", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt",
// "RightAlt", "F1".."F12"; gamepad buttons "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack",
// "PadLeftShoulder", "PadRightShoulder", "PadUp", "PadDown", "PadLeft", "PadRight". Names are
// case-insensitive on input.
//
// Pointers: the mouse (pointer id 0) and each finger act as touches on the UI. When a UISystem is present,
// pointer events are forwarded to it in reference pixels, and typed text goes to its focused input field.
//
// Keys also drive the UI's key focus (UISystem): arrows, the pad's d-pad and a flick of the left stick move
// it, Tab and Shift+Tab go through the controls in reading order, and Return, Space and PadA press the
// focused control. While an input field is being typed into, Backspace deletes, Return and PadA end the edit,
// and Up, Down and Tab end it and move on.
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
  static constexpr float kStickFlick = 0.6f, kStickRest = 0.35f;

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

  // Actions the player may bind again: each is one side (-1 or +1) of a bound axis, fed by up to kKeySlots
  // keyboard keys and kPadSlots pad buttons (a stick or the triggers on the axis stay as bound). Declaring an
  // action takes what its side of the axis holds now as the action's defaults.
  static constexpr int kKeySlots = 2, kPadSlots = 1;
  struct Action {
    std::string id, axis;
    int side = 1;
    std::vector<std::string> defaultKeys, defaultPad;
  };
  void DeclareAction(std::string id, std::string_view axis, int side);
  const std::vector<Action>& Actions() const { return actions_; }
  const Action* FindAction(std::string_view id) const;
  // The keyboard keys and the pad buttons bound to an action now, each in slot order.
  std::vector<std::string> ActionKeys(std::string_view id) const;
  std::vector<std::string> ActionPad(std::string_view id) const;
  // Binds a key or pad button into one of the action's slots (slots 0 .. kKeySlots - 1 take keyboard keys,
  // the next kPadSlots take pad buttons); a key that another action has is refused with that action's id.
  struct Rebound {
    bool ok = false;
    std::string clash;    // the action that has the key already
    std::string problem;  // a key of the wrong kind for the slot, an unknown key or action
  };
  Rebound Rebind(std::string_view id, int slot, std::string_view key);
  // Sets an action's keys and pad buttons at once (a stored binding); refused like Rebind, with nothing
  // changed.
  Rebound SetActionKeys(std::string_view id, const std::vector<std::string>& keys,
                        const std::vector<std::string>& pad);
  void ResetActions();
  // Whether a key or pad button bound to the action went down this frame, other than one that pressed the
  // UI's focused control (a pause bound to Return does not pause again the moment Return presses Resume).
  bool ActionPressed(std::string_view id) const;

  // The next key or pad button to go down goes to the capture instead of the game (a control being bound
  // again): it does not count as pressed and does not move the key focus. The capture ends when the callback
  // returns true; key repeats do not reach it.
  using KeyCapture = std::function<bool(const std::string& key)>;
  void CaptureNextKey(KeyCapture capture) {
    capture_ = std::move(capture);
    ++captureGeneration_;
  }
  void CancelCapture() { capture_ = nullptr; }
  bool Capturing() const { return bool(capture_); }

  // What a key is called for the player: the backend's name for the key at that place in the player's
  // keyboard layout (keys are bound by place), else our name.
  using KeyCaptionSource = std::function<std::string(const std::string& key)>;
  void SetKeyCaptionSource(KeyCaptionSource source) { captionSource_ = std::move(source); }
  std::string KeyCaption(std::string_view key) const;
  static bool IsPadButton(std::string_view key);

  // The kind of device the player used last: keys, a pointer or touch, or a pad (buttons, or a stick or a
  // trigger pushed past the dead zone).
  enum class Device { Keyboard, Pointer, Pad };
  Device LastDevice() const { return lastDevice_; }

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
    bool pressedControl = false;  // this frame's press went to the UI's focused control
  };
  struct PointerState {
    bool down = false;
    Vec2 pos;
  };
  void ForwardPointer(int kind, int id, Vec2 windowPos);
  void Navigate(const std::string& key, bool fresh);
  const AxisBinding* Binding(std::string_view axis) const;
  std::vector<std::string>* SideKeys(const Action& a);
  const std::vector<std::string>* SideKeys(const Action& a) const;
  std::string OwnerOf(const std::string& key, std::string_view except) const;

  std::unordered_map<std::string, KeyState> keys_;
  std::unordered_map<std::string, AxisBinding> bindings_;  // by lower-case axis name
  std::unordered_map<int, PointerState> pointers_;
  std::string typed_;
  Vec2 stick_, triggers_;
  int stickFlick_ = -1;
  std::vector<Action> actions_;
  KeyCapture capture_;
  int captureGeneration_ = 0;  // a capture that starts another one from its callback keeps the new one
  KeyCaptionSource captionSource_;
  Device lastDevice_ = Device::Keyboard;  // the focus move of the stick's last flick while it is still pushed
  int windowWidth_ = 1280, windowHeight_ = 720;
};

}  // namespace ff
