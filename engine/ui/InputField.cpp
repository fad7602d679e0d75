/*
 * Edits a field's UTF-8 text in whole code points and mirrors it in the text and placeholder
 * labels. Focus registers the field with the UI system; InsertText and Backspace work only between
 * that and EndEdit, and raise value-changed. SetText works at any time and raises nothing.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISystem.h"

namespace ff {

int InputField::CodePointCount(std::string_view s) {
  // Counts the bytes that are not continuation bytes (10xxxxxx), so C3 A9 ("é") counts once.
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string InputField::FirstCodePoints(std::string_view s, int limit) {
  if (limit <= 0) return std::string(s);
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++n > limit) return std::string(s.substr(0, i));
  return std::string(s);
}

namespace {

// Splits UTF-8 into code points; stray continuation bytes and truncated sequences are dropped.
std::vector<std::string> CodePoints(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so 2 bytes. 0 marks a byte that
    // cannot start a sequence.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) ok = false;
    if (ok) out.emplace_back(s.substr(i, len));
    // A broken sequence loses only its first byte, so what follows is still read: C3 41 drops C3
    // and keeps "A".
    i += ok ? len : 1;
  }
  return out;
}

}  // namespace

void InputField::SetText(std::string t) {
  text_.clear();
  for (const std::string& cp : CodePoints(t)) {
    if (characterLimit > 0 && CodePointCount(text_) >= characterLimit) break;
    text_ += cp;
  }
  UpdateLabels();
}

bool InputField::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && Alive();
}

void InputField::Focus() {
  if (!IsInteractable() || focused_) return;
  focused_ = true;
  UISystem::Of(gameObject().engine()).FocusField(this);
  UpdateLabels();
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before any action runs, so an action that disables this field or ends the edit again
  // returns at the check above.
  focused_ = false;
  if (UISystem* sys = UISystem::Find(gameObject().engine())) sys->FieldUnfocused(this);
  UpdateLabels();
  std::string t = text_;
  // Text and actions are copied, since an action may set the text or change the lists during the
  // loop.
  std::vector<TextAction> run = boundEndEdit;
  run.insert(run.end(), addedEndEdit_.begin(), addedEndEdit_.end());
  for (auto& a : run)
    if (a) a(t);
}

bool InputField::InsertText(std::string_view utf8) {
  if (!focused_) return false;
  bool changed = false;
  for (const std::string& cp : CodePoints(utf8)) {
    unsigned char c = static_cast<unsigned char>(cp[0]);
    // Only the control character is skipped: "a\nb" inserts "ab".
    if (cp.size() == 1 && (c < 0x20 || c == 0x7F)) continue;
    if (characterLimit > 0 && CodePointCount(text_) >= characterLimit) break;
    text_ += cp;
    changed = true;
  }
  if (changed) {
    UpdateLabels();
    RaiseValueChanged();
  }
  return changed;
}

bool InputField::Backspace() {
  if (!focused_ || text_.empty()) return false;
  // Walks back to the lead byte: in 61 C3 A9 it stops at index 1 and "a" remains.
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  text_.erase(i);
  UpdateLabels();
  RaiseValueChanged();
  return true;
}

void InputField::RaiseValueChanged() {
  std::string t = text_;
  std::vector<TextAction> run = boundValueChanged;
  for (auto& a : run)
    if (a) a(t);
}

void InputField::UpdateLabels() {
  if (Label* l = textLabel.get()) {
    l->richText = false;  // typed text shows as typed, in no other language
    l->translate = false;
    l->SetText(text_);
  }
  if (Label* p = placeholderLabel.get()) {
    if (!placeholder.empty()) p->SetText(placeholder);
    p->gameObject().SetActive(text_.empty());
  }
}

void InputField::OnDisabled() {
  EndEdit();
}

}  // namespace ff
