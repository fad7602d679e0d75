#pragma once
#include <memory>

namespace ff {

// The token that an object or component holds while it lives. Ref<T> watches it, so a reference to something
// destroyed reads as empty even before its memory is released.
class Lifetime {
 public:
  std::weak_ptr<void> Watch() const { return token_; }
  void End() { token_.reset(); }
  bool Alive() const { return token_ != nullptr; }

 private:
  std::shared_ptr<void> token_ = std::make_shared<char>(0);
};

// A non-owning reference to a GameObject, Transform or Component that reads empty once the target is
// destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = p->LifeWatch();
  }
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace ff
