#pragma once
#include <functional>
#include <vector>

namespace ff {

// What happens to the game's window: focus moves away or back, the window is minimised (or hidden) or
// restored (or shown again). The input system raises them from the window's events; automation can raise them
// too. Listeners run on the main thread, in the order they subscribed.
class WindowEvents {
 public:
  enum class Kind { FocusLost, FocusGained, Minimized, Restored };
  using Listener = std::function<void(Kind)>;

  // Returns an id for Unsubscribe.
  static int Subscribe(Listener listener);
  static void Unsubscribe(int id);
  static void Raise(Kind kind);
  static const char* Name(Kind kind);

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  static inline std::vector<Entry> listeners_;
  static inline int nextId_ = 1;
};

}  // namespace ff
