#include "game/core/GlobalData.h"

#include <cstdint>

#include "engine/storage/Prefs.h"
#include "game/core/PrefKey.h"

namespace ff {

int GlobalData::GetKillByName(std::string_view enemyName) {
  return Prefs::Current().GetInt(PrefKey::Killed(enemyName), 0);
}

void GlobalData::SetKillByName(std::string_view enemyName, int count) {
  PreferenceStore& store = Prefs::Current();
  std::string key = PrefKey::Killed(enemyName);
  // Wraps like the stored properties' arithmetic instead of overflowing.
  uint32_t sum = static_cast<uint32_t>(store.GetInt(key, 0)) + static_cast<uint32_t>(count);
  store.SetInt(key, static_cast<int>(sum));
}

}  // namespace ff
