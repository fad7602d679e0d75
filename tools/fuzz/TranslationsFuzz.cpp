#include <nlohmann/json.hpp>

#include "engine/ui/Translations.h"
#include "tools/fuzz/FuzzFile.h"

// Any text reads as a language table without a crash; text that is not JSON is reported with the file's
// name, no more texts are kept than the limit, and every kept text translates (placeholders and numbers put
// back) without a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  std::string text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  std::string error;
  ff::Translations t = ff::Translations::Parse(text, "lang/xx.json", &error);
  if (t.Texts().size() > ff::Translations::kMaxTexts) std::abort();
  if (!valid && error.find("lang/xx.json") == std::string::npos) std::abort();
  for (const auto& [from, to] : t.Texts()) {
    (void)to;
    t.Translate(from);
    t.Translate(from + " 12");
  }
  return 0;
}
