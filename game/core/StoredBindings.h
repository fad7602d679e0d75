#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ff {

class Input;
class PreferenceStore;

// The player's own bindings of the input's actions, in the preference store: "controlsKeys.<action>" holds
// the keyboard keys and "controlsPad.<action>" the pad buttons, each as key names in slot order separated by
// spaces ("Left A", "PadLeft"). An action with nothing stored keeps its defaults; a stored binding that names
// an unknown key, a key of the wrong kind or one another action has is logged and left out, so the action
// keeps what it had.
class StoredBindings {
 public:
  static constexpr std::string_view kKeysPrefix = "controlsKeys.", kPadPrefix = "controlsPad.";

  // Applies what the store holds to every declared action.
  static void Load(Input& input, const PreferenceStore& store);
  // Writes an action's bindings as they are now; false when the store did not save them.
  static bool Save(const Input& input, std::string_view action, PreferenceStore& store);
  static bool SaveAll(const Input& input, PreferenceStore& store);

  static std::string Join(const std::vector<std::string>& keys);
  static std::vector<std::string> Split(std::string_view text);
};

}  // namespace ff
