#pragma once
#include <functional>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace ff {

// The primary network's report of the application leaving the screen and coming back: the window being
// minimised is Background, restored is Foreground. Listeners hear it on the main thread through the callback
// queue.
class AppStateNotifier {
 public:
  using Listener = std::function<void(AppState)>;
  static void Subscribe(Listener listener);
  static size_t ListenerCount() { return listeners_.size(); }
  static void Reset();

 private:
  static void Notify(AppState state);
  static inline std::vector<Listener> listeners_;
  static inline int windowSubscription_ = 0;
};

}  // namespace ff
