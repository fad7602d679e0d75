/*
 * Turns key, pointer, stick, trigger and text events into state the game reads during a frame, and
 * passes the same events on to the UISystem when there is one. Key names go through
 * CanonicalKeyName before they touch keys_, so readers and writers meet at one entry per key.
 * Render marks the frame boundary: it must run after the frame's readers, since it wipes the
 * one-frame flags and the typed text. Axes are summed on demand from bindings_. An action owns no
 * live keys: it points at one side of an axis binding, so rebinding it changes what that axis
 * reads.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "engine/core/Mathf.h"
#include "engine/input/AxisHoldControl.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

// The cast to unsigned char matters: tolower is undefined for the negative values a plain char can
// hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = char(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// Lower-case name -> canonical name.
const std::unordered_map<std::string, std::string>& KeyTable() {
  // Built once, on first use, and shared by all later lookups.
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
    // Aliases are extra lookup keys for an existing canonical name, so "Enter" and "RETURN" both
    // end up at the "Return" entry in keys_.
    t["enter"] = "Return";
    t["esc"] = "Escape";
    return t;
  }();
  return table;
}

}  // namespace

Input::Input() = default;

Input::~Input() = default;

Input* Input::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->System<Input>() : nullptr;
}

// An empty result is the sign of failure; no canonical name is empty, so callers can test for it
// without a second value.
std::string Input::CanonicalKeyName(std::string_view key) {
  auto it = KeyTable().find(Lower(key));
  return it == KeyTable().end() ? std::string() : it->second;
}

bool Input::IsKnownKey(std::string_view key) {
  return !CanonicalKeyName(key).empty();
}

// An unknown name becomes "", which KeyDown and KeyUp refuse to store, so the lookup finds nothing
// and the answer is false.
bool Input::IsHeld(std::string_view key) const {
  auto it = keys_.find(CanonicalKeyName(key));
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
  // The reference stays valid through the calls below even if they insert other keys:
  // unordered_map keeps its elements in place when it grows, and nothing here erases from keys_.
  KeyState& s = keys_[k];
  const bool fresh = !s.held;
  lastDevice_ = IsPadButton(k) ? Device::Pad : Device::Keyboard;
  if (capture_) {
    // Held, so its release is seen, but not pressed: the key is for the capture alone.
    s.held = true;
    // A real key down cancels the release a preceding KeyPress had put off, so the key stays held
    // until its own KeyUp.
    s.releaseLater = false;
    if (fresh) {
      // Runs a copy, because the callback may cancel or replace capture_, which would destroy the
      // function while it is still running.
      KeyCapture capture = capture_;
      const int generation = captureGeneration_;
      // With the generation at 3, a callback that calls CaptureNextKey leaves it at 4, so the new
      // capture survives even though the old one returned true. A callback that returns false
      // stays in place for the next key.
      if (capture(k) && generation == captureGeneration_) capture_ = nullptr;
    }
    return true;
  }
  if (fresh) s.pressed = true;  // key repeat does not press again
  s.held = true;
  s.releaseLater = false;
  // Called for repeats as well, with fresh false, so a held arrow keeps moving the focus while a
  // held Return presses just once.
  Navigate(k, fresh);
  return true;
}

namespace {

// Shift changes the result for Tab alone; nullopt means the key does not move the focus.
std::optional<UISystem::FocusMove> MoveOfKey(const std::string& k, bool shift) {
  using Move = UISystem::FocusMove;
  if (k == "Up" || k == "PadUp") return Move::Up;
  if (k == "Down" || k == "PadDown") return Move::Down;
  if (k == "Left" || k == "PadLeft") return Move::Left;
  if (k == "Right" || k == "PadRight") return Move::Right;
  if (k == "Tab") return shift ? Move::Previous : Move::Next;
  return std::nullopt;
}

UISystem* CurrentUi() {
  Engine* e = Engine::CurrentOrNull();
  return e ? UISystem::Find(*e) : nullptr;
}

}  // namespace

void Input::Navigate(const std::string& k, bool fresh) {
  UISystem* ui = CurrentUi();
  if (!ui) return;
  using Move = UISystem::FocusMove;
  // Shift is read from the stored key state, so its own KeyDown must have come before that of Tab.
  std::optional<Move> move = MoveOfKey(k, IsHeld("LeftShift") || IsHeld("RightShift"));
  if (ui->WantsTextInput()) {
    // Editing keys for the field being typed into; moving up, down or on ends the edit.
    if (k == "Backspace")
      ui->Backspace();
    else if (fresh && (k == "Return" || k == "PadA"))
      ui->Submit();
    else if (move && *move != Move::Left && *move != Move::Right) {
      // The edit is ended while the focus is still on the field, and the focus moves after that.
      ui->Submit();
      ui->MoveFocus(*move);
    }
    // Leaves here for any key, so Return or Space cannot also press a control while text is being
    // entered.
    return;
  }
  // A press the UI accepted is marked on the key, and ActionPressed then ignores it for this
  // frame. If PressFocused returns false the key stays an ordinary press.
  if (move)
    ui->MoveFocus(*move);
  else if (fresh && (k == "Return" || k == "Space" || k == "PadA") && ui->PressFocused())
    keys_[k].pressedControl = true;
}

// A release is reported only for a key that was held, so a stray KeyUp raises nothing. The pressed
// flag is left alone: a key that goes down and up between two Render calls shows as both pressed
// and released.
bool Input::KeyUp(std::string_view key) {
  std::string k = CanonicalKeyName(key);
  if (k.empty()) return false;
  KeyState& s = keys_[k];
  if (s.held) s.released = true;
  s.held = false;
  s.releaseLater = false;
  return true;
}

// The key reads as pressed and held until the next Render, which turns the pending release into a
// released flag for the frame after. On a key already held it gives no new press but still
// schedules the release.
bool Input::KeyPress(std::string_view key) {
  if (!KeyDown(key)) return false;
  keys_[CanonicalKeyName(key)].releaseLater = true;
  return true;
}

void Input::Render() {
  for (auto& [name, s] : keys_) {
    s.pressed = false;
    s.pressedControl = false;
    s.released = false;
    // Must follow the clearing of released above; the other way round, the deferred release would
    // be wiped before anyone could read it.
    if (s.releaseLater) {
      s.releaseLater = false;
      s.held = false;
      s.released = true;  // seen during the next frame
    }
  }
  typed_.clear();
}

// A minimised or not yet sized window may report 0; the sizes are kept at 1 or more.
void Input::SetWindowSize(int width, int height) {
  windowWidth_ = std::max(1, width);
  windowHeight_ = std::max(1, height);
}

// Here kind 0 is down, 1 is move and any other value is up. The event is dropped when there is no
// engine or no UI.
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

// The state is stored before forwarding, so UI code that asks IsPointerDown while handling the
// event sees the new value.
void Input::PointerDown(int id, Vec2 p) {
  lastDevice_ = Device::Pointer;
  pointers_[id] = {true, p};
  ForwardPointer(0, id, p);
}

// A move with the pointer up, such as a hovering mouse, sends the UI no position, just word that a
// pointer is in use. It does not change lastDevice_ either.
void Input::PointerMove(int id, Vec2 p) {
  auto& s = pointers_[id];
  s.pos = p;
  if (s.down)
    ForwardPointer(1, id, p);
  else if (UISystem* ui = CurrentUi())
    ui->PointerUsed();
}

// Only a pointer known to be down sends an up to the UI. After ReleaseEverything has cancelled it,
// the late button release therefore stops here.
void Input::PointerUp(int id, Vec2 p) {
  auto it = pointers_.find(id);
  bool wasDown = it != pointers_.end() && it->second.down;
  // The entry is kept, so PointerPosition goes on giving the last place until ForgetPointer
  // removes it.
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

// A hovering mouse has an entry too, so the entries that are down are counted rather than the size
// of the map.
int Input::ActivePointerCount() const {
  int n = 0;
  for (auto& [id, s] : pointers_) n += s.down ? 1 : 0;
  return n;
}

void Input::TypeText(std::string_view utf8) {
  typed_ += utf8;
  if (Engine* e = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*e)) ui->TypeText(utf8);
}

void Input::SetStick(float x, float y) {
  stick_ = {Mathf::Clamp(x, -1.0f, 1.0f), Mathf::Clamp(y, -1.0f, 1.0f)};
  if (std::max(std::fabs(stick_.x), std::fabs(stick_.y)) > stickDeadZone) lastDevice_ = Device::Pad;
  // A push past kStickFlick moves the key focus once; the stick must come back under kStickRest (or turn to
  // another direction) before it moves it again.
  const float ax = std::fabs(stick_.x), ay = std::fabs(stick_.y);
  // Both components must be under the rest limit to arm the next flick. An x going 0.7, 0.5, 0.7
  // moves the focus once; 0.7, 0.3, 0.7 moves it twice.
  if (ax < kStickRest && ay < kStickRest) {
    stickFlick_ = -1;
    return;
  }
  using Move = UISystem::FocusMove;
  int dir = -1;
  // The larger component decides, and a tie goes to the horizontal one: (0.7, 0.7) is Right.
  if (ax >= kStickFlick && ax >= ay)
    dir = int(stick_.x < 0 ? Move::Left : Move::Right);
  else if (ay >= kStickFlick)
    dir = int(stick_.y > 0 ? Move::Up : Move::Down);
  // Between the two limits dir is -1 and stickFlick_ keeps its value, which is what stops a
  // wavering stick from repeating the move.
  if (dir < 0 || dir == stickFlick_) return;
  // Recorded even when the move below is held back by typing or a capture, so a stick still pushed
  // when that ends does not move the focus late.
  stickFlick_ = dir;
  if (UISystem* ui = CurrentUi(); ui && !ui->WantsTextInput() && !capture_) ui->MoveFocus(Move(dir));
}

void Input::SetTriggers(float l, float r) {
  triggers_ = {Mathf::Clamp01(l), Mathf::Clamp01(r)};
  if (std::max(triggers_.x, triggers_.y) > stickDeadZone) lastDevice_ = Device::Pad;
}

// Replaces any earlier binding of the axis. Names are made canonical here once, so the readers can
// compare and look them up directly; an unknown name is kept as it was given.
void Input::BindAxis(std::string_view axis, AxisBinding binding) {
  for (auto* keys : {&binding.negativeKeys, &binding.positiveKeys})
    for (std::string& k : *keys)
      if (std::string c = CanonicalKeyName(k); !c.empty()) k = c;
  bindings_[Lower(axis)] = std::move(binding);
}

const AxisBinding* Input::Binding(std::string_view axis) const {
  auto it = bindings_.find(Lower(axis));
  return it == bindings_.end() ? nullptr : &it->second;
}

// Compares case as it stands, so it expects a canonical name: "PadA" matches and "pada" does not.
bool Input::IsPadButton(std::string_view key) {
  return key.starts_with("Pad");
}

// The axis must be bound beforehand, or the action's defaults stay empty. A side of 0 counts as
// the positive one.
void Input::DeclareAction(std::string id, std::string_view axis, int side) {
  Action a{std::move(id), Lower(axis), side < 0 ? -1 : 1, {}, {}};
  if (const std::vector<std::string>* keys = SideKeys(a))
    for (const std::string& k : *keys) {
      auto& list = IsPadButton(k) ? a.defaultPad : a.defaultKeys;
      // Keys beyond the slot count are left out of the defaults but stay bound for now: with A,
      // Left and J on a side, the defaults are A and Left.
      if (int(list.size()) < (IsPadButton(k) ? kPadSlots : kKeySlots)) list.push_back(k);
    }
  // Declaring an id again replaces the old action and moves it to the end. This changes actions_,
  // so pointers from FindAction do not outlive it.
  std::erase_if(actions_, [&](const Action& o) { return o.id == a.id; });
  actions_.push_back(std::move(a));
}

const Input::Action* Input::FindAction(std::string_view id) const {
  for (const Action& a : actions_)
    if (a.id == id) return &a;
  return nullptr;
}

// Looked up on each call instead of being stored, so an action follows a rebound axis and gets
// nullptr once the bindings are cleared. The axis name was already lowered by DeclareAction.
std::vector<std::string>* Input::SideKeys(const Action& a) {
  auto it = bindings_.find(a.axis);
  if (it == bindings_.end()) return nullptr;
  return a.side < 0 ? &it->second.negativeKeys : &it->second.positiveKeys;
}

const std::vector<std::string>* Input::SideKeys(const Action& a) const {
  return const_cast<Input*>(this)->SideKeys(a);
}

// Keyboard keys and pad buttons share one list per side; this and ActionPad each filter it and
// keep its order, which is what gives a key its slot number.
std::vector<std::string> Input::ActionKeys(std::string_view id) const {
  std::vector<std::string> out;
  if (const Action* a = FindAction(id))
    if (const std::vector<std::string>* keys = SideKeys(*a))
      for (const std::string& k : *keys)
        if (!IsPadButton(k)) out.push_back(k);
  return out;
}

std::vector<std::string> Input::ActionPad(std::string_view id) const {
  std::vector<std::string> out;
  if (const Action* a = FindAction(id))
    if (const std::vector<std::string>* keys = SideKeys(*a))
      for (const std::string& k : *keys)
        if (IsPadButton(k)) out.push_back(k);
  return out;
}

// Looks at declared actions alone, so a key bound to an axis without an action is no clash. The
// key must be canonical, and the excepted id lets an action keep its own keys.
std::string Input::OwnerOf(const std::string& key, std::string_view except) const {
  for (const Action& a : actions_) {
    if (a.id == except) continue;
    if (const std::vector<std::string>* keys = SideKeys(a))
      if (std::find(keys->begin(), keys->end(), key) != keys->end()) return a.id;
  }
  return {};
}

// Everything is checked into a separate list first, and the binding is replaced only at the end,
// so a refusal halfway leaves the old keys whole.
Input::Rebound Input::SetActionKeys(std::string_view id, const std::vector<std::string>& keys,
                                    const std::vector<std::string>& pad) {
  Rebound r;
  const Action* a = FindAction(id);
  if (!a || !SideKeys(*a)) {
    r.problem = "no action \"" + std::string(id) + "\"";
    return r;
  }
  if (int(keys.size()) > kKeySlots || int(pad.size()) > kPadSlots) {
    r.problem = "more keys than the action has slots";
    return r;
  }
  std::vector<std::string> all;
  for (const auto* list : {&keys, &pad})
    for (const std::string& name : *list) {
      std::string k = CanonicalKeyName(name);
      // The test compares what the key is with which list it came from, so it catches a pad button
      // among the keys as well as a key among the pad buttons.
      if (k.empty() || IsPadButton(k) != (list == &pad)) {
        r.problem = "\"" + name + "\" is not a " + (list == &pad ? "pad button" : "keyboard key");
        return r;
      }
      if (std::string owner = OwnerOf(k, id); !owner.empty()) {
        r.clash = owner;
        return r;
      }
      // Repeated names collapse to one entry: "A" and "a" take a single place.
      if (std::find(all.begin(), all.end(), k) == all.end()) all.push_back(k);
    }
  *SideKeys(*a) = std::move(all);
  r.ok = true;
  return r;
}

Input::Rebound Input::Rebind(std::string_view id, int slot, std::string_view key) {
  std::vector<std::string> keys = ActionKeys(id), pad = ActionPad(id);
  if (slot < 0 || slot >= kKeySlots + kPadSlots) {
    Rebound r;
    r.problem = "no slot " + std::to_string(slot);
    return r;
  }
  std::vector<std::string>& list = slot < kKeySlots ? keys : pad;
  // The slot number is turned into an index within its own list: with two keyboard slots, slot 2
  // is index 0 of the pad list.
  size_t at = size_t(slot < kKeySlots ? slot : slot - kKeySlots);
  // An unknown key becomes "" and is still put in the list; SetActionKeys then refuses it, so the
  // binding does not change.
  std::string k = CanonicalKeyName(key);
  // The key moves to this slot when the action has it in another one already.
  std::erase(list, k);
  // Lists have no gaps: binding J to slot 1 of an action without keys puts it at index 0. With A
  // and D bound, moving A to slot 1 leaves D, A.
  if (at < list.size())
    list[at] = k;
  else
    list.push_back(k);
  return SetActionKeys(id, keys, pad);
}

// Writes the lists directly, without the clash check of SetActionKeys. An action whose axis is no
// longer bound is skipped.
void Input::ResetActions() {
  for (const Action& a : actions_)
    if (std::vector<std::string>* keys = SideKeys(a)) {
      // The defaults of every action go back together, so none clashes with another's old keys.
      std::vector<std::string> all = a.defaultKeys;
      all.insert(all.end(), a.defaultPad.begin(), a.defaultPad.end());
      *keys = std::move(all);
    }
}

bool Input::ActionPressed(std::string_view id) const {
  const Action* a = FindAction(id);
  const std::vector<std::string>* keys = a ? SideKeys(*a) : nullptr;
  return keys && std::any_of(keys->begin(), keys->end(), [&](const std::string& k) {
           auto it = keys_.find(k);
           return it != keys_.end() && it->second.pressed && !it->second.pressedControl;
         });
}

// The caption source is asked only about keyboard keys; an empty answer falls back to the
// canonical name, and an unknown key is returned as it was given.
std::string Input::KeyCaption(std::string_view key) const {
  std::string k = CanonicalKeyName(key);
  if (k.empty()) return std::string(key);
  if (captionSource_ && !IsPadButton(k))
    if (std::string c = captionSource_(k); !c.empty()) return c;
  return k;
}

float Input::KeyAxis(std::string_view axis) const {
  const AxisBinding* b = Binding(axis);
  if (!b) return 0;
  // Letters and digits typed into a focused input field do not count.
  bool typing = false;
  if (Engine* e = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*e)) typing = ui->WantsTextInput();
  // Bound names are canonical already (BindAxis), and a name kept as bound because it is no key's never
  // matches a held key, so the held keys are looked up by the name as it is.
  auto counts = [&](const std::string& k) {
    // Pad buttons are left to PadAxis, or Axis would count them twice. A name of one character is
    // a letter or digit, so arrows still count while typing.
    if (IsPadButton(k) || (typing && k.size() == 1)) return false;
    auto it = keys_.find(k);
    return it != keys_.end() && it->second.held;
  };
  bool down = std::any_of(b->negativeKeys.begin(), b->negativeKeys.end(), counts);
  bool up = std::any_of(b->positiveKeys.begin(), b->positiveKeys.end(), counts);
  // Two held keys on one side count once, and opposite sides cancel out to 0.
  return float(int(up) - int(down));
}

float Input::PadAxis(std::string_view axis) const {
  const AxisBinding* b = Binding(axis);
  if (!b) return 0;
  // With the default dead zone of 0.15, a push of 0.575 gives 0.425 / 0.85 = 0.5, and 0.15 or less
  // gives 0.
  auto dz = [&](float v) {
    float m = std::fabs(v);
    if (m <= stickDeadZone) return 0.0f;
    // Rescaled so the output starts at 0 at the edge of the dead zone and reaches 1 at full tilt.
    float s = (m - stickDeadZone) / (1 - stickDeadZone);
    return v < 0 ? -s : s;
  };
  float v = b->stick == AxisBinding::Stick::X   ? dz(stick_.x)
            : b->stick == AxisBinding::Stick::Y ? dz(stick_.y)
                                                : 0;
  if (b->triggers) v += triggers_.y - triggers_.x;
  // Each held button adds a full step to the stick and triggers; the clamp below brings, say, 0.5
  // + 1 back to 1.
  for (const std::string& k : b->negativeKeys)
    if (IsPadButton(k) && IsHeld(k)) v -= 1;
  for (const std::string& k : b->positiveKeys)
    if (IsPadButton(k) && IsHeld(k)) v += 1;
  return Mathf::Clamp(v, -1.0f, 1.0f);
}

// The sum is clamped after adding, so a held key at 1 and a stick at -1 cancel to 0.
float Input::Axis(std::string_view axis) const {
  return Mathf::Clamp(KeyAxis(axis) + PadAxis(axis) + AxisHoldControl::Contribution(axis), -1.0f, 1.0f);
}

// Keys get a normal release that readers see until the next Render, while pointers are cancelled
// in the UI rather than lifted. The stick and triggers keep their values; ReleasePad clears those.
void Input::ReleaseEverything() {
  for (auto& [name, s] : keys_)
    if (s.held) s.held = false, s.released = true;
  if (Engine* en = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*en))
      for (auto& [id, p] : pointers_)
        if (p.down) ui->PointerCancel(id);
  // Comes after the cancel loop, which relies on the down flags; it runs without a UI too.
  for (auto& [id, p] : pointers_) p.down = false;
}

void Input::ReleasePad() {
  stick_ = {};
  // Forgets the last flick, so the first push after the pad returns moves the focus again.
  stickFlick_ = -1;
  triggers_ = {};
  for (auto& [name, s] : keys_)
    if (IsPadButton(name) && s.held) s.held = false, s.released = true;
}

}  // namespace ff
