#pragma once
#include <limits>
#include <type_traits>

namespace ff {

// The operators of a stored property. Derived provides T Get() const and bool Set(const T&) const; every
// operator reads or writes the store right then, so `GlobalData::Coins += 20` reads, adds and writes back.
// Integer arithmetic saturates: a sum beyond the type's range stops at its largest or smallest value, so a
// balance at the top stays there instead of wrapping to a negative one.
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
    if constexpr (std::is_integral_v<T>) {
      T sum;
      if (!__builtin_add_overflow(a, b, &sum)) return sum;
      return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    } else {
      return a + b;
    }
  }
  static T Subtract(const T& a, const T& b) {
    if constexpr (std::is_integral_v<T>) {
      T difference;
      if (!__builtin_sub_overflow(a, b, &difference)) return difference;
      return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    } else {
      return a - b;
    }
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace ff
