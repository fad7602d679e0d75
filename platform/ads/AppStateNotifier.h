#pragma once
#include <functional>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace ff {

// The primary network's report of the application leaving the player and coming back: the window losing the
// focus or being minimised is Background, getting the focus back or being restored is Foreground. Each change
// is reported once (a minimise that also takes the focus away is one Background). Listeners hear it on the
// main thread through the callback queue.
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
  static inline AppState state_ = AppState::Foreground;
};

}  // namespace ff
