#pragma once
#include <string>
#include <string_view>

#include "game/core/StoredOperators.h"

namespace ff {

// An int property of the selected vehicle: its key is the fixed part followed by the identifier stored under
// "PlayerID", formed again at every access, so changing the selection changes which key it addresses.
class SelectedVehicleInt : public StoredOperators<SelectedVehicleInt, int> {
 public:
  consteval SelectedVehicleInt(std::string_view fixedPart, int defaultValue)
      : fixedPart_(fixedPart), default_(defaultValue) {}
  SelectedVehicleInt(const SelectedVehicleInt&) = default;
  SelectedVehicleInt& operator=(const SelectedVehicleInt& other) {
    Set(other.Get());
    return *this;
  }
  using StoredOperators::operator=;

  int Get() const;
  bool Set(int value) const;
  // The key the property addresses now.
  std::string Key() const;
  int Default() const { return default_; }
  std::string_view FixedPart() const { return fixedPart_; }

 private:
  std::string_view fixedPart_;
  int default_;
};

}  // namespace ff
