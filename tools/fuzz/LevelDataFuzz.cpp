#include <nlohmann/json.hpp>

#include "content/levels/LevelData.h"
#include "engine/core/Log.h"

// Text that is not JSON must be reported with the file's name; any level that loads has its layout checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (ff::Log::SetStderr(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  ff::LevelData level = ff::LevelData::Parse(text, "Level3", "Level3.json");
  if (!valid) {
    bool named = false;
    for (const auto& p : level.problems) named = named || p.find("Level3.json") != std::string::npos;
    if (!named) std::abort();
  }
  level.CheckLayout();
  return 0;
}
