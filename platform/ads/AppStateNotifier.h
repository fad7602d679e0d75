#pragma once
#include <functional>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace ff {

// The primary network's report of the application leaving the player and coming back: the window being
// minimised or hidden is Background, its being restored or shown again is Foreground. A window that only
// loses or regains the focus stays where it was. Each change is reported once. Listeners hear it on the main
// thread through the callback queue.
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
