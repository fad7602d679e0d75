#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/AutomationParser.h"

// Any line gives either a command or an error text, never both and never neither.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  auto r = ff::AutomationParser::Parse(line);
  if (!r.Ok() && r.error.empty()) std::abort();
  if (r.Ok() && r.command.kind == ff::AutomationCommand::Kind::PrefSet &&
      r.command.prefKind == ff::AutomationCommand::PrefKind::Int &&
      (r.command.count < INT32_MIN || r.command.count > INT32_MAX))
    std::abort();  // an int preference must fit the store's 32 bits
  std::vector<std::string> words;
  ff::AutomationParser::SplitWords(line, words);
  return 0;
}
