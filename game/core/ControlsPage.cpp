/*
 * Turns a press on a slot into a key capture, and the captured key into a stored binding. Listen
 * marks the page as waiting and gives Input a callback that leads to Take, which cancels, keeps
 * waiting, or rebinds and saves. The captions are redrawn from Input, which holds the bindings;
 * the page keeps no copy. listening_ tells OnDisabled and ResetToDefaults that there is a capture
 * to cancel.
 */
#include "game/core/ControlsPage.h"

#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Translations.h"
#include "game/core/StoredBindings.h"

namespace ff {

ControlsPage::ControlsPage() {
  RegisterOperation("ResetToDefaults", [this] { ResetToDefaults(); });
}

void ControlsPage::OnEnabled() {
  Refresh();
  Say(Translations::Shown(promptText));
}

void ControlsPage::OnDisabled() {
  if (listening_)
    if (Input* in = Input::Current()) in->CancelCapture();
  listening_ = false;
}

std::string ControlsPage::Caption(const std::string& key) const {
  if (Input::IsPadButton(key)) {
    auto it = padNames.find(key);
    return it == padNames.end() ? key : Translations::Shown(it->second);
  }
  Input* in = Input::Current();
  return in ? in->KeyCaption(key) : key;
}

std::string ControlsPage::NameOf(const std::string& action) const {
  for (const Row& r : rows)
    if (r.action == action) return Translations::Shown(r.name);
  return action;
}

// The text arrives already translated and filled in, so the label's own translation is switched
// off before it is set.
void ControlsPage::Say(std::string text) {
  if (!message) return;
  message->translate = false;
  message->SetText(std::move(text));
}

void ControlsPage::Refresh() {
  Input* in = Input::Current();
  if (!in) return;
  for (Row& r : rows) {
    std::vector<std::string> keys = in->ActionKeys(r.action), pad = in->ActionPad(r.action);
    for (int s = 0; s < kSlots; ++s) {
      const std::vector<std::string>& list = s < Input::kKeySlots ? keys : pad;
      // Keyboard slots come first: with two of them, slot 2 is entry 0 of the pad list.
      size_t at = size_t(s < Input::kKeySlots ? s : s - Input::kKeySlots);
      if (Label* c = r.captions[size_t(s)].get()) {
        c->translate = false;  // a caption is shown already
        c->SetText(at < list.size() ? Caption(list[at]) : emptySlotText);
      }
    }
  }
}

void ControlsPage::Listen(int row, int slot) {
  Input* in = Input::Current();
  if (!in || row < 0 || row >= int(rows.size()) || slot < 0 || slot >= kSlots) return;
  listening_ = true;
  Refresh();  // a slot that was waiting before shows its key again
  Say(Translations::Filled(slot < Input::kKeySlots ? waitingKeyText : waitingPadText,
                           {{"action", Translations::Shown(rows[size_t(row)].name)}}));
  // Must follow Refresh, which would write the bound key over the waiting text.
  if (Label* c = rows[size_t(row)].captions[size_t(slot)].get()) c->SetText(waitingSlotText);
  // The callback may outlive the page, so it holds a Ref and checks it; with the page gone it
  // returns true, which ends the capture.
  Ref<ControlsPage> self(this);
  in->CaptureNextKey(
      [self, row, slot](const std::string& key) { return !self || self->Take(row, slot, key); });
}

bool ControlsPage::Take(int row, int slot, const std::string& key) {
  Input* in = Input::Current();
  if (!in) return true;
  const Row& r = rows[size_t(row)];
  // Tested before the kind of key, so Escape also cancels a pad slot and PadB a keyboard slot.
  // Neither can be bound from this page.
  if (key == "Escape" || key == "PadB") {
    listening_ = false;
    Refresh();
    Say(Translations::Shown(promptText));
    return true;
  }
  // A key of the other kind than the slot's is not for this slot: keep waiting.
  if (Input::IsPadButton(key) != (slot >= Input::kKeySlots)) return false;
  listening_ = false;
  Input::Rebound result = in->Rebind(r.action, slot, key);
  Refresh();
  // A refusal ends the capture too, so the slot must be pressed again to try another key.
  if (!result.ok) {
    Say(result.clash.empty()
            ? result.problem
            : Translations::Filled(clashText, {{"key", Caption(key)}, {"other", NameOf(result.clash)}}));
    return true;
  }
  bool saved = StoredBindings::SaveAll(*in, Prefs::Current());
  Say(saved
          ? Translations::Filled(boundText, {{"action", Translations::Shown(r.name)}, {"key", Caption(key)}})
          : Translations::Shown(notSavedText));
  return true;
}

void ControlsPage::ResetToDefaults() {
  Input* in = Input::Current();
  if (!in) return;
  // Cancelled before the reset, so that the next key pressed is not bound over the defaults.
  if (listening_) in->CancelCapture();
  listening_ = false;
  in->ResetActions();
  Refresh();
  Say(Translations::Shown(StoredBindings::SaveAll(*in, Prefs::Current()) ? resetText : notSavedText));
}

}  // namespace ff
