/*
 * Keeps one process-wide table of axis values and input callbacks, and combines them when an axis
 * is read. Set stores a cleaned value, while Get calls the axis's feeds afresh and returns
 * whichever reading lies furthest from zero.
 */
#include "platform/traffic/InputAxes.h"

#include <cmath>
#include <map>
#include <vector>

namespace ff {

namespace {

struct FeedEntry {
  int id;
  std::string axis;
  InputAxes::Feed feed;
};

struct AxisTable {
  std::map<std::string, float, std::less<>> values;
  std::vector<FeedEntry> feeds;
  int nextId = 1;
};

AxisTable& Table() {
  static AxisTable t;
  return t;
}

// Infinities become the full deflection of their sign; NaN becomes 0, since the range comparisons
// would let it through.
float Clean(float v) {
  if (!std::isfinite(v)) return std::isnan(v) ? 0.0f : (v > 0 ? 1.0f : -1.0f);
  return v < -1 ? -1.0f : (v > 1 ? 1.0f : v);
}

}  // namespace

void InputAxes::Set(std::string_view axis, float value) {
  auto& values = Table().values;
  auto it = values.find(axis);
  if (it == values.end())
    values.emplace(std::string(axis), Clean(value));
  else
    it->second = Clean(value);
}

float InputAxes::Get(std::string_view axis) {
  AxisTable& t = Table();
  auto it = t.values.find(axis);
  float best = it == t.values.end() ? 0.0f : it->second;
  // Copied: a feed may add or remove feeds.
  std::vector<Feed> feeds;
  for (auto& f : t.feeds)
    if (f.axis == axis) feeds.push_back(f.feed);
  for (auto& f : feeds) {
    float v = Clean(f ? f() : 0.0f);
    // Strictly greater, so on a tie the earlier reading stays: a set value of 0.5 beats a feed's
    // -0.5.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

int InputAxes::AddFeed(std::string_view axis, Feed feed) {
  AxisTable& t = Table();
  int id = t.nextId++;
  t.feeds.push_back({id, std::string(axis), std::move(feed)});
  return id;
}

void InputAxes::RemoveFeed(int id) {
  auto& feeds = Table().feeds;
  for (auto it = feeds.begin(); it != feeds.end(); ++it)
    if (it->id == id) {
      feeds.erase(it);
      return;
    }
}

// The id counter is left running, so an id from before the reset cannot remove a feed added after
// it.
void InputAxes::Reset() {
  Table().values.clear();
  Table().feeds.clear();
}

}  // namespace ff
