#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "engine/core/Mathf.h"
#include "engine/input/AxisHoldControl.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

std::string Lower(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = char(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// Lower-case name -> canonical name.
const std::unordered_map<std::string, std::string>& KeyTable() {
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

std::string Input::CanonicalKeyName(std::string_view key) {
  auto it = KeyTable().find(Lower(key));
  return it == KeyTable().end() ? std::string() : it->second;
}

bool Input::IsKnownKey(std::string_view key) {
  return !CanonicalKeyName(key).empty();
}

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
  if (s.held) s.released = true;
  s.held = false;
  s.releaseLater = false;
  return true;
}

bool Input::KeyPress(std::string_view key) {
  if (!KeyDown(key)) return false;
  keys_[CanonicalKeyName(key)].releaseLater = true;
  return true;
}

void Input::Render() {
  for (auto& [name, s] : keys_) {
    s.pressed = false;
    s.released = false;
    if (s.releaseLater) {
      s.releaseLater = false;
      s.held = false;
      s.released = true;  // seen during the next frame
    }
  }
  typed_.clear();
}

void Input::SetWindowSize(int width, int height) {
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
  pointers_[id] = {true, p};
  ForwardPointer(0, id, p);
}

void Input::PointerMove(int id, Vec2 p) {
  auto& s = pointers_[id];
  s.pos = p;
  if (s.down) ForwardPointer(1, id, p);
}

void Input::PointerUp(int id, Vec2 p) {
  auto it = pointers_.find(id);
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
}

void Input::SetTriggers(float l, float r) {
  triggers_ = {Mathf::Clamp01(l), Mathf::Clamp01(r)};
}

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

namespace {

bool IsPadButton(const std::string& key) {
  return key.rfind("Pad", 0) == 0;
}

}  // namespace

float Input::KeyAxis(std::string_view axis) const {
  const AxisBinding* b = Binding(axis);
  if (!b) return 0;
  // Letters and digits typed into a focused input field do not count.
  bool typing = false;
  if (Engine* e = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*e)) typing = ui->WantsTextInput();
  auto counts = [&](const std::string& k) {
    return !IsPadButton(k) && !(typing && k.size() == 1) && IsHeld(k);
  };
  bool down = std::any_of(b->negativeKeys.begin(), b->negativeKeys.end(), counts);
  bool up = std::any_of(b->positiveKeys.begin(), b->positiveKeys.end(), counts);
  return float(int(up) - int(down));
}

float Input::PadAxis(std::string_view axis) const {
  const AxisBinding* b = Binding(axis);
  if (!b) return 0;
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
  for (const std::string& k : b->negativeKeys)
    if (IsPadButton(k) && IsHeld(k)) v -= 1;
  for (const std::string& k : b->positiveKeys)
    if (IsPadButton(k) && IsHeld(k)) v += 1;
  return Mathf::Clamp(v, -1.0f, 1.0f);
}

float Input::Axis(std::string_view axis) const {
  return Mathf::Clamp(KeyAxis(axis) + PadAxis(axis) + AxisHoldControl::Contribution(axis), -1.0f, 1.0f);
}

void Input::ReleaseEverything() {
  for (auto& [name, s] : keys_)
    if (s.held) s.held = false, s.released = true;
  if (Engine* en = Engine::CurrentOrNull())
    if (UISystem* ui = UISystem::Find(*en))
      for (auto& [id, p] : pointers_)
        if (p.down) ui->PointerCancel(id);
  for (auto& [id, p] : pointers_) p.down = false;
}

void Input::ReleasePad() {
  stick_ = {};
  triggers_ = {};
  for (auto& [name, s] : keys_)
    if (IsPadButton(name) && s.held) s.held = false, s.released = true;
}

}  // namespace ff
