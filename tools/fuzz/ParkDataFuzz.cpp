#include <nlohmann/json.hpp>

#include "content/world/ParkData.h"
#include "tools/fuzz/FuzzFile.h"

// Text that is not JSON must be reported with the file's name; the road graph is built from whatever loaded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  std::string text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  ff::ParkData park = ff::ParkData::FromText(text, "park.json");
  if (!valid) {
    bool named = false;
    for (const auto& p : park.problems) named = named || p.find("park.json") != std::string::npos;
    if (!named) std::abort();
  }
  std::vector<std::string> problems;
  park.Network(&problems);
  return 0;
}
