#include "engine/ui/DuplicateKeys.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace ff {

std::string DuplicateKeys::Find(std::string_view text) {
  using json = nlohmann::json;
  struct Level {
    bool object;
    std::string name;  // this container's own name in its parent
    std::set<std::string> keys;
  };
  std::vector<Level> stack;
  std::string pendingKey, found;
  auto path = [&](const std::string& last) {
    std::string p;
    for (size_t i = 1; i < stack.size(); ++i)
      if (!stack[i].name.empty()) p += stack[i].name + ".";
    return p + last;
  };
  json::parser_callback_t cb = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        stack.push_back({event == json::parse_event_t::object_start, pendingKey, {}});
        pendingKey.clear();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!stack.empty()) stack.pop_back();
        break;
      case json::parse_event_t::key: {
        std::string key = parsed.get<std::string>();
        if (!stack.empty() && !stack.back().keys.insert(key).second) found = path(key);
        pendingKey = key;
        break;
      }
      case json::parse_event_t::value:
        pendingKey.clear();
        return false;  // plain values are dropped: only the names matter
    }
    return found.empty();
  };
  json kept = json::parse(text.begin(), text.end(), cb, false);
  (void)kept;
  return found;
}

}  // namespace ff
