#include <cmath>
#include <nlohmann/json.hpp>

#include "content/scenes/ParkEnvironment.h"
#include "tools/fuzz/FuzzFile.h"

namespace {

bool Unit(const ff::Color& c) {
  for (float v : {c.r, c.g, c.b, c.a})
    if (!std::isfinite(v) || v < 0 || v > 1) return false;
  return true;
}

}  // namespace

// Each input is read as environment.json, the day and night looks of the park. Text that is not JSON must be
// reported naming the file, every message must name it, and every colour read stays a colour the sky and the
// lights can use.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  static ff::FuzzFile file("environment.json");
  const std::string& path = file.Write(data, size);
  const bool valid = nlohmann::json::accept(std::string_view(reinterpret_cast<const char*>(data), size));
  ff::LogCapture log;
  ff::ParkEnvironment::Sets sets = ff::ParkEnvironment::Load(path);
  if (!valid && !log.Contains("environment.json")) std::abort();
  for (const std::string& line : log.Lines())
    if (line.find("environment.json") == std::string::npos) std::abort();
  for (const ff::ParkEnvironment::Set* s : {&sets.day, &sets.night})
    for (const ff::Color* c : {&s->skyTop, &s->skyHorizon, &s->skyBottom, &s->ambient, &s->light})
      if (!Unit(*c)) std::abort();
  return 0;
}
