#include <cmath>
#include <nlohmann/json.hpp>

#include "content/readers/GuideData.h"
#include "content/scenes/DirectionArrow.h"
#include "tools/fuzz/FuzzFile.h"

namespace {

bool In(float v, float lo, float hi) {
  return std::isfinite(v) && v >= lo && v <= hi;
}

}  // namespace

// Each input is read as guide.json, by the guidance loader and by the direction arrow's look. Text that is
// not JSON must be reported naming the file, every message must name it, and whatever loads stays within the
// ranges the minimap, the route line and the arrow are built for.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  static ff::FuzzFile file("guide.json");
  const std::string& path = file.Write(data, size);
  const bool valid = nlohmann::json::accept(std::string_view(reinterpret_cast<const char*>(data), size));
  ff::LogCapture log;
  ff::GuideData d = ff::GuideData::Load(path);
  if (!valid && !log.Contains("guide.json")) std::abort();
  for (const std::string& line : log.Lines())
    if (line.find("guide.json") == std::string::npos) std::abort();
  if (!In(d.markerHideWithin, 0, 1000) || !In(d.mapMetresAcross, 10, 2000) || !In(d.mapRoadWidth, 0, 100) ||
      !In(d.mapRouteWidth, 0, 100) || !In(d.routeLineWidth, 0.1f, 20) || !In(d.routeChevronSpacing, 1, 100) ||
      !In(d.routeReplanSeconds, 0.05f, 10))
    std::abort();

  ff::DirectionArrow::Look look = ff::DirectionArrow::LoadLook(path);
  for (float c : {look.position.x, look.position.y, look.position.z})
    if (!In(c, -50, 50)) std::abort();
  if (!In(look.size, 0.05f, 20) || !In(look.tiltDegrees, -90, 90)) std::abort();
  return 0;
}
