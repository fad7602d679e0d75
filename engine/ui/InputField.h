#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;

// A one-line text entry. A click focuses it; typed text goes into the focused field; Submit or a click
// elsewhere ends the edit and raises the end-edit actions with the text. The label shows the text, or the
// placeholder label shows while the text is empty.
class InputField : public Component {
  FF_COMPONENT(InputField)
 public:
  using TextAction = std::function<void(const std::string&)>;

  std::string placeholder;
  // Maximum length in characters (UTF-8 code points); 0 = no limit.
  int characterLimit = 0;
  bool interactable = true;
  Ref<Label> textLabel;
  Ref<Label> placeholderLabel;
  std::vector<TextAction> boundEndEdit;
  std::vector<TextAction> boundValueChanged;

  const std::string& Text() const { return text_; }
  // Sets the text (cut to the limit) without raising events.
  void SetText(std::string t);

  bool IsFocused() const { return focused_; }
  bool IsInteractable() const;
  void Focus();
  // Ends the edit: unfocuses and raises end-edit (only if it was focused).
  void EndEdit();

  // Editing while focused. Control characters are dropped; returns false when nothing changed.
  bool InsertText(std::string_view utf8);
  bool Backspace();

  void AddEndEdit(TextAction a) { addedEndEdit_.push_back(std::move(a)); }
  void RemoveAddedActions() { addedEndEdit_.clear(); }

  static int CodePointCount(std::string_view utf8);
  // The first `limit` code points of utf8 (all of it when limit is 0 or less), never cut inside one.
  static std::string FirstCodePoints(std::string_view utf8, int limit);

 protected:
  void OnCreated() override { UpdateLabels(); }
  void OnDisabled() override;

 private:
  void UpdateLabels();
  void RaiseValueChanged();
  std::string text_;
  bool focused_ = false;
  std::vector<TextAction> addedEndEdit_;
};

}  // namespace ff
