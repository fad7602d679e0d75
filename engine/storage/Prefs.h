#pragma once
#include <memory>

#include "engine/storage/PreferenceStore.h"

namespace ff {

// The preference store the game reads and writes. Until a store is given, a fresh in-memory store serves, so
// tests and tools never touch a player's data folder.
class Prefs {
 public:
  static PreferenceStore& Current();
  // Makes store the current one (and owns it); nullptr goes back to a fresh in-memory store.
  static void Use(std::unique_ptr<PreferenceStore> store);
  // A fresh, empty in-memory store.
  static void UseInMemory() { Use(PreferenceStore::OpenInMemory()); }

 private:
  static inline std::unique_ptr<PreferenceStore> current_;
};

}  // namespace ff
