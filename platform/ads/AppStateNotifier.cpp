#include "platform/ads/AppStateNotifier.h"

#include "engine/input/WindowEvents.h"
#include "platform/ads/AdCallbackQueue.h"

namespace ff {

void AppStateNotifier::Subscribe(Listener listener) {
  if (!windowSubscription_)
    windowSubscription_ = WindowEvents::Subscribe([](WindowEvents::Kind kind) {
      if (kind == WindowEvents::Kind::Minimized) Notify(AppState::Background);
      if (kind == WindowEvents::Kind::Restored) Notify(AppState::Foreground);
    });
  listeners_.push_back(std::move(listener));
}

void AppStateNotifier::Notify(AppState state) {
  AdCallbackQueue::Post([state] {
    auto copy = listeners_;
    for (auto& l : copy) l(state);
  });
}

void AppStateNotifier::Reset() {
  if (windowSubscription_) WindowEvents::Unsubscribe(windowSubscription_);
  windowSubscription_ = 0;
  listeners_.clear();
}

}  // namespace ff
