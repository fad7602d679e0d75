/*
 * Reads the owner's identifier through the pointer at each access, so changing that field moves
 * the property to another key.
 */
#include "game/core/VehicleInt.h"

#include "engine/storage/Prefs.h"
#include "game/core/PrefKey.h"

namespace ff {

std::string VehicleInt::Key() const {
  return PrefKey::WithNumber(fixedPart_, *vehicleId_);
}

int VehicleInt::Get() const {
  return Prefs::Current().GetInt(Key(), Default());
}

bool VehicleInt::Set(int value) const {
  return Prefs::Current().SetInt(Key(), value);
}

}  // namespace ff
