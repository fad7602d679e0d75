/*
 * Each access first reads the selected vehicle's identifier to complete the key, then reads or
 * writes the value under it.
 */
#include "game/core/SelectedVehicleInt.h"

#include "engine/storage/Prefs.h"
#include "game/core/PrefKey.h"

namespace ff {

std::string SelectedVehicleInt::Key() const {
  return PrefKey::ForSelectedVehicle(fixedPart_);
}

int SelectedVehicleInt::Get() const {
  return Prefs::Current().GetInt(Key(), default_);
}

bool SelectedVehicleInt::Set(int value) const {
  return Prefs::Current().SetInt(Key(), value);
}

}  // namespace ff
