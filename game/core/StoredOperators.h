#pragma once
#include <cstdint>
#include <type_traits>

namespace ff {

// The operators of a stored property. Derived provides T Get() const and bool Set(const T&) const; every
// operator reads or writes the store right then, so `GlobalData::Coins += 20` reads, adds and writes back.
// Integer arithmetic wraps around like 32-bit two's complement instead of overflowing.
template <class Derived, class T>
class StoredOperators {
 public:
  operator T() const { return self().Get(); }

  Derived& operator=(const T& value) {
    self().Set(value);
    return self();
  }
  Derived& operator+=(const T& delta) {
    self().Set(Add(self().Get(), delta));
    return self();
  }
  Derived& operator-=(const T& delta) requires std::is_arithmetic_v<T> {
    self().Set(Subtract(self().Get(), delta));
    return self();
  }
  Derived& operator++() requires std::is_integral_v<T> { return *this += 1; }
  T operator++(int) requires std::is_integral_v<T> {
    T old = self().Get();
    self().Set(Add(old, 1));
    return old;
  }
  Derived& operator--() requires std::is_integral_v<T> { return *this -= 1; }
  T operator--(int) requires std::is_integral_v<T> {
    T old = self().Get();
    self().Set(Subtract(old, 1));
    return old;
  }

  friend bool operator==(const StoredOperators& a, const T& b) { return a.self().Get() == b; }

 protected:
  static T Add(const T& a, const T& b) {
    if constexpr (std::is_integral_v<T>)
      return static_cast<T>(static_cast<std::make_unsigned_t<T>>(a) +
                            static_cast<std::make_unsigned_t<T>>(b));
    else
      return a + b;
  }
  static T Subtract(const T& a, const T& b) {
    if constexpr (std::is_integral_v<T>)
      return static_cast<T>(static_cast<std::make_unsigned_t<T>>(a) -
                            static_cast<std::make_unsigned_t<T>>(b));
    else
      return a - b;
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace ff
