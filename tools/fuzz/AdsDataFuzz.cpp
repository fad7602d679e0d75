#include <cmath>
#include <nlohmann/json.hpp>

#include "content/scenes/AdsSetup.h"
#include "game/services/AdsManager_new.h"
#include "platform/ads/LocalAdService.h"
#include "tools/fuzz/FuzzFile.h"

// Each input is read as ads.json into a fresh ad manager and local ad service settings, as the scene that
// spawns the manager does. Text that is not JSON must be reported naming the file, every message must name
// it, and the unit lists and timings stay within what the service is built for.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  static ff::FuzzFile file("ads.json");
  const std::string& path = file.Write(data, size);
  const bool valid = nlohmann::json::accept(std::string_view(reinterpret_cast<const char*>(data), size));
  ff::LogCapture log;
  ff::AdsManager_new manager;
  ff::LocalAdSettings service;
  ff::AdsSetup::Load(path, manager, service);
  if (!valid && !log.Contains("ads.json")) std::abort();
  for (const std::string& line : log.Lines())
    if (line.find("ads.json") == std::string::npos) std::abort();
  for (const auto* units : {&manager.bannerID_simple_android, &manager.bannerID_MedRec_android,
                            &manager.interstitialID_android, &manager.rewardedID_android})
    if (units->size() > 32) std::abort();
  if (service.primetUnits.size() > 256 || service.secnetInterstitials.size() > 64 ||
      service.secnetRewarded.size() > 64)
    std::abort();
  auto in = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (!in(service.latencySeconds, 0, 60) || !in(service.closeDelaySeconds, 0, 60) ||
      !in(service.rewardedSeconds, 0, 120) || !in(service.bannerScale, 0.25, 4))
    std::abort();
  return 0;
}
