/*
 * Builds keys by plain concatenation, so different pairs can meet in one key: "Car1" with 0 and
 * "Car" with 10 both give "Car10".
 */
#include "game/core/PrefKey.h"

#include <charconv>

#include "engine/storage/Prefs.h"

namespace ff {

std::string PrefKey::WithNumber(std::string_view fixedPart, int number) {
  // A 32-bit int needs at most eleven characters with its minus sign, so to_chars cannot run out
  // of room.
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  std::string key;
  key.reserve(fixedPart.size() + static_cast<size_t>(end - digits));
  key.append(fixedPart);
  key.append(digits, end);
  return key;
}

int PrefKey::SelectedVehicle() {
  return Prefs::Current().GetInt(kPlayerID, 0);
}

std::string PrefKey::ForSelectedVehicle(std::string_view fixedPart) {
  return WithNumber(fixedPart, SelectedVehicle());
}

std::string PrefKey::Killed(std::string_view targetName) {
  std::string key(targetName);
  key.append(kKilledSuffix);
  return key;
}

}  // namespace ff
