#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/storage/Prefs.h"
#include "game/core/StoredOperators.h"

namespace ff {

// A property stored under one fixed key with a fixed default: every read goes to the current store, every
// write is committed there. The key and default are fixed when the program is built. Assigning one stored
// property to another copies the value, not the key.
template <class T>
class StoredValue : public StoredOperators<StoredValue<T>, T> {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::string>);
  using DefaultType = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T>;

 public:
  consteval StoredValue(std::string_view key, DefaultType defaultValue = DefaultType{})
      : key_(key), default_(defaultValue) {}
  StoredValue(const StoredValue&) = default;
  StoredValue& operator=(const StoredValue& other) {
    Set(other.Get());
    return *this;
  }
  using StoredOperators<StoredValue<T>, T>::operator=;

  T Get() const {
    if constexpr (std::is_same_v<T, int>)
      return Prefs::Current().GetInt(key_, default_);
    else if constexpr (std::is_same_v<T, float>)
      return Prefs::Current().GetFloat(key_, default_);
    else
      return Prefs::Current().GetString(key_, default_);
  }
  bool Set(const T& value) const {
    if constexpr (std::is_same_v<T, int>)
      return Prefs::Current().SetInt(key_, value);
    else if constexpr (std::is_same_v<T, float>)
      return Prefs::Current().SetFloat(key_, value);
    else
      return Prefs::Current().SetString(key_, value);
  }

  std::string_view Key() const { return key_; }
  DefaultType Default() const { return default_; }

 private:
  std::string_view key_;
  DefaultType default_;
};

using StoredInt = StoredValue<int>;
using StoredFloat = StoredValue<float>;
using StoredString = StoredValue<std::string>;

}  // namespace ff
