#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/AutomationCommand.h"

namespace ff {

// Turns one line of the automation interface into a command, or an error text. A pure function: no engine
// needed.
//
// Words are separated by spaces. A word may be written in double quotes to hold spaces, with \" and
// \\ inside. The last argument of `type` and `pref set` is the rest of the line (or one quoted word), so
// texts keep their spaces.
class AutomationParser {
 public:
  struct Result {
    AutomationCommand command;
    std::string error;  // empty on success
    bool Ok() const { return error.empty(); }
  };

  static Result Parse(std::string_view line);

  // Splits a line into words as described above; false on an unterminated quote.
  static bool SplitWords(std::string_view line, std::vector<std::string>& words);
};

}  // namespace ff
