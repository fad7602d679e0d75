/*
 * Keeps each action's bindings in the preference store as two texts, one for keys and one for pad
 * buttons, names separated by spaces. Load walks the actions Input has, so they must be declared
 * before it runs. SaveAll writes back what Input holds at that moment.
 */
#include "game/core/StoredBindings.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/storage/PreferenceStore.h"

namespace ff {

std::string StoredBindings::Join(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) out += (out.empty() ? "" : " ") + k;
  return out;
}

// Empty pieces are skipped, so doubled spaces do no harm and an empty text gives an empty list.
std::vector<std::string> StoredBindings::Split(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) out.emplace_back(text.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

void StoredBindings::Load(Input& input, const PreferenceStore& store) {
  struct Stored {
    std::string id;
    std::vector<std::string> keys, pad;
  };
  // Collected in full before any binding changes, because an action with only one half stored
  // takes the other from Input's present bindings.
  std::vector<Stored> stored;
  for (const Input::Action& a : input.Actions()) {
    const std::string keysKey = std::string(kKeysPrefix) + a.id, padKey = std::string(kPadPrefix) + a.id;
    // An empty string counts as stored: the action was left without keys, which differs from
    // having no entry.
    const bool hasKeys = store.KindOf(keysKey) == PrefKind::String;
    const bool hasPad = store.KindOf(padKey) == PrefKind::String;
    if (!hasKeys && !hasPad) continue;
    stored.push_back({a.id, hasKeys ? Split(store.GetString(keysKey)) : input.ActionKeys(a.id),
                      hasPad ? Split(store.GetString(padKey)) : input.ActionPad(a.id)});
  }
  // The actions that have bindings stored let go of their defaults first, so keys the player moved from one
  // action to another do not clash with where they were.
  for (const Stored& s : stored) input.SetActionKeys(s.id, {}, {});
  for (const Stored& s : stored) {
    Input::Rebound r = input.SetActionKeys(s.id, s.keys, s.pad);
    if (r.ok) continue;
    Log::Warning("Stored controls of \"" + s.id + "\" left out (" +
                 (r.clash.empty() ? r.problem : "a key of \"" + r.clash + "\"") + "); it keeps its defaults");
    const Input::Action* a = input.FindAction(s.id);
    if (!input.SetActionKeys(s.id, a->defaultKeys, a->defaultPad).ok) {
      // Its defaults went to other actions: it keeps those that are free.
      std::vector<std::string> keys, pad;
      // Each default is tried together with those already accepted and dropped if refused: of A
      // and Left, with A taken, Left remains.
      for (const std::string& k : a->defaultKeys) {
        keys.push_back(k);
        if (!input.SetActionKeys(s.id, keys, pad).ok) keys.pop_back();
      }
      for (const std::string& k : a->defaultPad) {
        pad.push_back(k);
        if (!input.SetActionKeys(s.id, keys, pad).ok) pad.pop_back();
      }
      // The last trial may have been a refused one, so the accepted lists are set once more.
      input.SetActionKeys(s.id, keys, pad);
    }
  }
}

bool StoredBindings::Save(const Input& input, std::string_view action, PreferenceStore& store) {
  // Both writes run before their results are combined, so a failed first one does not skip the
  // second.
  bool keys = store.SetString(std::string(kKeysPrefix) + std::string(action), Join(input.ActionKeys(action)));
  bool pad = store.SetString(std::string(kPadPrefix) + std::string(action), Join(input.ActionPad(action)));
  return keys && pad;
}

bool StoredBindings::SaveAll(const Input& input, PreferenceStore& store) {
  bool ok = true;
  // Save stands left of &&, so the remaining actions are still written after a failure.
  for (const Input::Action& a : input.Actions()) ok = Save(input, a.id, store) && ok;
  return ok;
}

}  // namespace ff
