/*
 * Keeps listeners in one static list under rising ids, and raises events from a snapshot of those
 * ids, so a listener removed midway is skipped and one added midway waits.
 */
#include "engine/input/WindowEvents.h"

#include <algorithm>

namespace ff {

int WindowEvents::Subscribe(Listener listener) {
  listeners_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void WindowEvents::Unsubscribe(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void WindowEvents::Raise(Kind kind) {
  // A listener may subscribe or unsubscribe while it runs: call the ones present now, by id.
  std::vector<int> ids;
  for (const Entry& e : listeners_) ids.push_back(e.id);
  for (int id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) continue;
    // Called through a copy, since a listener that unsubscribes itself would otherwise destroy the
    // function while it runs.
    Listener copy = it->listener;
    copy(kind);
  }
}

const char* WindowEvents::Name(Kind kind) {
  switch (kind) {
    case Kind::FocusLost:
      return "FocusLost";
    case Kind::FocusGained:
      return "FocusGained";
    case Kind::Minimized:
      return "Minimized";
    case Kind::Restored:
      return "Restored";
  }
  return "?";
}

}  // namespace ff
