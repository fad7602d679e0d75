#pragma once
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace ff {

// dynamic_cast<T*>(p) for look-ups made every frame (a component or system by type). Whether an object of a
// given dynamic type is a T never changes, so each thread remembers the answer per dynamic type in a small
// table and a repeated look-up costs a pointer comparison instead of a walk of the class hierarchy. When
// Base is an ordinary (non-virtual, unambiguous) base of T, a remembered yes is a static_cast; any other yes
// (a cast sideways to an interface) still goes through dynamic_cast. A slot taken by another type is
// simply overwritten, so the answer is always the cast's own.
template <class T, class Base>
T* KindCast(Base* p) {
  static_assert(std::is_polymorphic_v<Base>);
  if constexpr (std::is_base_of_v<T, Base>) {
    return p;
  } else {
    if (!p) return nullptr;
    struct Slot {
      const std::type_info* type;
      bool isT;
    };
    constexpr unsigned kBits = 6;
    static thread_local Slot slots[1u << kBits];
    const std::type_info* type = &typeid(*p);
    std::uint64_t h = (reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull;
    Slot& slot = slots[h >> (64 - kBits)];
    if (slot.type != type) {
      slot.type = type;
      slot.isT = dynamic_cast<T*>(p) != nullptr;
    }
    if (!slot.isT) return nullptr;
    if constexpr (requires { static_cast<T*>(p); }) {
      return static_cast<T*>(p);
    } else {
      return dynamic_cast<T*>(p);
    }
  }
}

}  // namespace ff
