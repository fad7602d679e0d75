#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Button;
class Label;

// The controls page of the settings: one row per action the input declares, with a button per slot (two
// keyboard keys, one pad button) whose caption names what is bound there. Pressing a slot's button waits for
// the next key (or pad button, for the pad's slot) and binds it there; a key another action has is refused
// with a message naming that action, and Escape or the pad's B keep the slot as it was. Reset puts every
// action back to its defaults. Every change is stored at once (StoredBindings); a store that does not save
// says so in the message.
class ControlsPage : public Component {
  FF_COMPONENT(ControlsPage)
 public:
  ControlsPage();

  static constexpr int kSlots = Input::kKeySlots + Input::kPadSlots;
  struct Row {
    std::string action;  // the action's id
    std::string name;    // what the player calls it ("Steer left")
    std::array<Ref<Button>, kSlots> slots;
    std::array<Ref<Label>, kSlots> captions;
  };
  std::vector<Row> rows;
  Ref<Label> message;

  // Messages; {action} is the row's name, {key} the key's caption, {other} the name of the action that has
  // it.
  std::string promptText = "Choose a control to bind it again";
  std::string waitingKeyText = "Press a key for {action} (Escape keeps it)";
  std::string waitingPadText = "Press a pad button for {action} (B keeps it)";
  std::string boundText = "{action}: {key}";
  std::string clashText = "{key} already does {other}; choose another";
  std::string resetText = "Controls are back to their defaults";
  std::string notSavedText = "Bound for now, but not saved";
  std::string emptySlotText = "-";
  std::string waitingSlotText = "...";
  // What the page and the hints call each pad button (glyphs); a button without one shows its name.
  std::map<std::string, std::string, std::less<>> padNames;

  // Waits for the key of one slot of a row.
  void Listen(int row, int slot);
  bool Listening() const { return listening_; }
  void ResetToDefaults();
  // Shows every slot's binding again.
  void Refresh();
  std::string Caption(const std::string& key) const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool Take(int row, int slot, const std::string& key);
  void Say(std::string text);
  std::string NameOf(const std::string& action) const;
  bool listening_ = false;
};

}  // namespace ff
