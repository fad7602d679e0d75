#include <nlohmann/json.hpp>

#include "content/common/ParticlePresets.h"
#include "engine/data/DataReader.h"
#include "tools/fuzz/FuzzFile.h"

// Any text reads without a crash; text that is not JSON is reported with the file's name, and no more
// presets are kept than the limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  std::string text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  ff::DataReader r = ff::DataReader::FromText(text, "particles.json", ff::DataReader::Logging::Quiet);
  ff::ParticlePresets::Table presets = ff::ParticlePresets::Read(r);
  if (presets.size() > size_t(ff::ParticlePresets::kMaxPresets)) std::abort();
  if (!valid) {
    bool named = false;
    for (const auto& p : r.Problems()) named = named || p.find("particles.json") != std::string::npos;
    if (!named) std::abort();
  }
  return 0;
}
