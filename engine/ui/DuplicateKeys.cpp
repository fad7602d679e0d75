/*
 * Streams JSON through a SAX handler and returns the dotted path of the first name repeated within
 * one object. Each open container has a level on the stack, and names are compared only within the
 * innermost, so separate objects may share names. The result is empty when the walk meets no
 * repeat, including when a parse error ends it first.
 */
#include "engine/ui/DuplicateKeys.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace ff {

namespace {

// Walks the text's events without building anything, keeping the names met in each open object.
struct NameWatch : nlohmann::json_sax<nlohmann::json> {
  struct Level {
    std::string name;  // the container's own name in its parent ("" in an array)
    std::set<std::string> keys;
  };
  std::vector<Level> stack;
  std::string lastKey, found;

  bool Value() {
    lastKey.clear();
    return true;
  }
  bool Open() {
    // Arrays get a level too, so every end event pops its own. Clearing lastKey leaves containers
    // directly inside an array unnamed.
    stack.push_back({lastKey, {}});
    lastKey.clear();
    return true;
  }
  bool Close() {
    if (!stack.empty()) stack.pop_back();
    return true;
  }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    if (!stack.empty() && !stack.back().keys.insert(k).second) {
      // Starts at 1 because the root has no name. In {"a":[{"b":1,"b":2}]} the levels are the
      // root, "a" and an unnamed object, so the result is "a.b", without the array index.
      for (size_t i = 1; i < stack.size(); ++i)
        if (!stack[i].name.empty()) found += stack[i].name + ".";
      found += k;
      return false;  // stops the walk at the first repeat
    }
    lastKey = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

}  // namespace

std::string DuplicateKeys::Find(std::string_view text) {
  NameWatch watch;
  // The last argument turns strict mode off: parsing ends after the first complete value and
  // ignores what follows.
  nlohmann::json::sax_parse(text.begin(), text.end(), &watch, nlohmann::json::input_format_t::json, false);
  return watch.found;
}

}  // namespace ff
