#pragma once
#include <string>
#include <string_view>

namespace ff {

// Finds a name written twice in one object of a JSON text. A JSON reader keeps only the last of them, so in a
// theme or layout a second style of the same name would silently replace the first.
class DuplicateKeys {
 public:
  // The path of the first repeated name ("styles.text.speed"), or "" when every name is unique or the text
  // is not JSON (the reader reports that itself).
  static std::string Find(std::string_view text);
};

}  // namespace ff
