#include <nlohmann/json.hpp>

#include "engine/data/DataReader.h"
#include "tools/fuzz/FuzzFile.h"

// The settings files (settings.json, gameplay.json) are read field by field through DataReader: every kind of
// field, nested objects and lists. A problem must name the file; text that is not JSON must give one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool valid = nlohmann::json::accept(text);
  ff::DataReader r = ff::DataReader::FromText(text, "settings.json");
  std::string s;
  float f = 0;
  int i = 0;
  bool b = false;
  ff::Vec3 v;
  ff::Color c;
  for (const char* key : {"storePagePrefix", "normalTitle", "parkTemplate"}) r.Read(key, s);
  for (const char* key : {"completionFadeSeconds", "coinSpeed", "cameraFieldOfView"}) r.Read(key, f);
  for (const char* key : {"gameCoins", "silverCoins", "xp"}) r.Read(key, i);
  r.Read("enabled", b);
  r.Read("cameraOffset", v);
  r.Read("color", c);
  r.Object("sky", [&](ff::DataReader& o) {
    o.Read("top", c);
    o.Read("fogStart", f);
  });
  std::vector<ff::Vec3> points;
  r.List<ff::Vec3>("points", points, [](ff::DataReader& e, ff::Vec3& p) { e.Read("position", p); });
  if (!valid && r.Ok()) std::abort();
  for (const auto& p : r.Problems())
    if (p.find("settings.json") == std::string::npos) std::abort();
  return 0;
}
