#include "platform/ads/AppStateNotifier.h"

#include "engine/input/WindowEvents.h"
#include "platform/ads/AdCallbackQueue.h"

namespace ff {

void AppStateNotifier::Subscribe(Listener listener) {
  if (!windowSubscription_)
    windowSubscription_ = WindowEvents::Subscribe([](WindowEvents::Kind kind) {
      // Only a window out of sight is in the background: one that merely lost the focus is still on screen.
      if (kind != WindowEvents::Kind::Minimized && kind != WindowEvents::Kind::Restored) return;
      AppState state = kind == WindowEvents::Kind::Minimized ? AppState::Background : AppState::Foreground;
      if (state == state_) return;
      state_ = state;
      Notify(state);
    });
  listeners_.push_back(std::move(listener));
}

void AppStateNotifier::Notify(AppState state) {
  AdCallbackQueue::Post([state] {
    // Calls go over a copy, so a listener may subscribe another one without invalidating the loop.
    auto copy = listeners_;
    for (auto& l : copy) l(state);
  });
}

void AppStateNotifier::Reset() {
  if (windowSubscription_) WindowEvents::Unsubscribe(windowSubscription_);
  windowSubscription_ = 0;
  listeners_.clear();
  state_ = AppState::Foreground;
}

}  // namespace ff
