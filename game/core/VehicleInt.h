#pragma once
#include <string>
#include <string_view>

#include "game/core/StoredOperators.h"

namespace ff {

// An int property of one vehicle, kept by the object that describes the vehicle: the key is the fixed part
// followed by the owner's vehicle identifier field, and the default is a constant or another of the owner's
// fields (both read at each access). The pointers must stay valid as long as the property: point them at
// fields of the same non-copyable owner. The fixed part must be static text.
class VehicleInt : public StoredOperators<VehicleInt, int> {
 public:
  VehicleInt(std::string_view fixedPart, const int* vehicleId, int defaultValue = 0)
      : fixedPart_(fixedPart), vehicleId_(vehicleId), defaultConstant_(defaultValue) {}
  VehicleInt(std::string_view fixedPart, const int* vehicleId, const int* defaultField)
      : fixedPart_(fixedPart), vehicleId_(vehicleId), defaultField_(defaultField) {}
  VehicleInt(const VehicleInt&) = delete;
  VehicleInt& operator=(const VehicleInt& other) {
    Set(other.Get());
    return *this;
  }
  using StoredOperators::operator=;

  int Get() const;
  bool Set(int value) const;
  std::string Key() const;
  int Default() const { return defaultField_ ? *defaultField_ : defaultConstant_; }

 private:
  std::string_view fixedPart_;
  const int* vehicleId_;
  const int* defaultField_ = nullptr;
  int defaultConstant_ = 0;
};

}  // namespace ff
