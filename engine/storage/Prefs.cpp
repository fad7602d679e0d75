/*
 * Creates the store lazily; Use() destroys the previous one, ending references Current() gave out.
 */
#include "engine/storage/Prefs.h"

namespace ff {

PreferenceStore& Prefs::Current() {
  if (!current_) current_ = PreferenceStore::OpenInMemory();
  return *current_;
}

void Prefs::Use(std::unique_ptr<PreferenceStore> store) {
  current_ = std::move(store);
}

}  // namespace ff
