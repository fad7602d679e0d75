#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace ff {

// An event of an ad handle: listeners subscribe, the network raises it (always on the main thread, from the
// callback queue).
template <class... Args>
class AdEvent {
 public:
  using Listener = std::function<void(Args...)>;
  void Subscribe(Listener l) { listeners_.push_back(std::move(l)); }
  void Raise(Args... args) const {
    auto copy = listeners_;
    for (auto& l : copy) l(args...);
  }
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace ff
