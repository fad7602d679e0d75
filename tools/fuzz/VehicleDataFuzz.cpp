#include <nlohmann/json.hpp>

#include "content/vehicles/VehicleData.h"
#include "tools/fuzz/FuzzFile.h"

// Text that is not JSON must be reported with the file's name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  std::string text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  std::vector<std::string> problems;
  auto list = ff::VehicleData::FromText(text, "vehicles.json", &problems);
  if (!valid) {
    bool named = false;
    for (const auto& p : problems) named = named || p.find("vehicles.json") != std::string::npos;
    if (!named) std::abort();
  }
  (void)list;
  return 0;
}
