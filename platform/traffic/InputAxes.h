#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace ff {

// Named virtual input axes ("Horizontal", "Vertical", ...), each in [-1, 1]. Code and tests set a value;
// feeds (keyboard, gamepad, on-screen controls) are read on every Get. The strongest of them wins.
class InputAxes {
 public:
  using Feed = std::function<float()>;

  // Sets the code-driven value of an axis, clamped to [-1, 1]; not-a-number reads as 0.
  static void Set(std::string_view axis, float value);
  static float Get(std::string_view axis);
  // Adds a source for an axis; returns an id for RemoveFeed.
  static int AddFeed(std::string_view axis, Feed feed);
  static void RemoveFeed(int id);
  // Forgets every value and feed.
  static void Reset();
};

}  // namespace ff
