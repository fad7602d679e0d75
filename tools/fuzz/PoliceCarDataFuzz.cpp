/*
 * Judges each input twice, with the JSON library and with the police-car reader: text the library
 * rejects needs a problem mentioning the file, while accepted text may give problems or none.
 */
#include <nlohmann/json.hpp>

#include "content/police/PoliceCarData.h"
#include "tools/fuzz/FuzzFile.h"

// Text that is not JSON must be reported with the file's name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  std::string text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  std::vector<std::string> problems;
  ff::PoliceCarData d = ff::PoliceCarData::FromText(text, "police.json", &problems);
  if (!valid) {
    bool named = false;
    for (const auto& p : problems) named = named || p.find("police.json") != std::string::npos;
    if (!named) std::abort();
  }
  (void)d;
  return 0;
}
