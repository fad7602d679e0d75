#include <nlohmann/json.hpp>

#include "content/readers/FrontEndData.h"
#include "engine/data/DataReader.h"
#include "tools/fuzz/FuzzFile.h"

// Each input is read as every file of the front end: a file that is not JSON must be reported with the file's
// name, and nothing read may break the limits the menu relies on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  for (const char* name : {"tips.json", "map.json", "menu.json"}) {
    ff::DataReader r = ff::DataReader::FromText(text, name, ff::DataReader::Logging::Quiet);
    ff::FrontEndData d;
    const std::string n = name;
    if (n == "tips.json") d.ReadTips(r);
    if (n == "map.json") d.ReadMap(r);
    if (n == "menu.json") d.ReadMenu(r);
    if (!valid && (r.Ok() || r.Problems().front().find(name) == std::string::npos)) std::abort();
    if (!d.tips.empty() && static_cast<int>(d.tips.size()) < ff::FrontEndData::kMinTips) std::abort();
    if (d.totalLevel < 0 || d.totalLevel > ff::FrontEndData::kMaxLevels) std::abort();
    if (!(d.bootLoading.fillSpeed > 0) || !(d.levelLoading.fillSpeed > 0)) std::abort();
    if (d.bootLoading.scene.empty() || d.levelLoading.scene.empty()) std::abort();
    for (const auto& l : d.locations)
      if (!(l.position.x >= 0 && l.position.x <= 1 && l.position.y >= 0 && l.position.y <= 1)) std::abort();
  }
  return 0;
}
