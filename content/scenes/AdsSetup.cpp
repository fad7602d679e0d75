/*
 * Creates the ad manager on an inactive object, fills it and the local service's settings from one
 * file, and activates it last. The order matters: the test override follows the file, and the
 * service is configured before the manager wakes. When ads are off or a manager already exists,
 * the caller gets null.
 */
#include "content/scenes/AdsSetup.h"

#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/services/AdsManager_new.h"
#include "platform/ads/LocalAdService.h"

namespace ff {
namespace {

// The manager keeps five slots per format; a longer list is read whole and its extra units are never used.
constexpr size_t kMaxUnits = 32;

}  // namespace

// Writes straight into the manager and the settings, and reads the whole file even when "enabled"
// is false, so the caller must check the result before using either. Without an "enabled" field,
// ads are on.
bool AdsSetup::Load(const std::string& path, AdsManager_new& m, LocalAdSettings& s) {
  DataReader r = DataReader::FromFile(path, "ads.json");
  bool enabled = true;
  r.Read("enabled", enabled);
  r.Read("testPrimet", m.testPrimet);
  r.Read("testSecnet", m.testSecnet);
  r.Read("appOpenID_android", m.appOpenID_android);
  r.Read("bannerID_simple_android", m.bannerID_simple_android, kMaxUnits);
  r.Read("bannerID_MedRec_android", m.bannerID_MedRec_android, kMaxUnits);
  r.Read("interstitialID_android", m.interstitialID_android, kMaxUnits);
  r.Read("rewardedID_android", m.rewardedID_android, kMaxUnits);
  r.Read("secnetGameID_Android", m.secnetGameID_Android);
  r.Read("secnet_inter_Android", m.secnet_inter_Android);
  r.Read("secnet_rewarded_Android", m.secnet_rewarded_Android);
  r.Read("secnetGameID_ios", m.secnetGameID_ios);
  r.Read("secnet_inter_ios", m.secnet_inter_ios);
  r.Read("secnet_rewarded_ios", m.secnet_rewarded_ios);
  r.Object("service", [&](DataReader& v) {
    // These pass through float locals because the ranges are in floats. The locals start from the
    // current settings, so an absent field writes back the value that was there.
    float latency = static_cast<float>(s.latencySeconds),
          closeDelay = static_cast<float>(s.closeDelaySeconds), video = static_cast<float>(s.rewardedSeconds);
    v.Read("latencySeconds", latency, FloatRange{0, 60});
    v.Read("closeDelaySeconds", closeDelay, FloatRange{0, 60});
    v.Read("rewardedSeconds", video, FloatRange{0, 120});
    s.latencySeconds = latency;
    s.closeDelaySeconds = closeDelay;
    s.rewardedSeconds = video;
    v.Read("bannerScale", s.bannerScale, FloatRange{0.25f, 4});
    v.Read("primetUnits", s.primetUnits, 256);
    v.Read("secnetInterstitials", s.secnetInterstitials, 64);
    v.Read("secnetRewarded", s.secnetRewarded, 64);
    // One reader serves both networks, so their entries take the same fields and limits.
    auto serving = [](DataReader& n, LocalAdSettings::Serving& out) {
      // Takes the field through a float and back to double, accepting 0 up to the given maximum.
      // The caps reach 86400 seconds, which is one day, and the expiries 10080 minutes, which is
      // one week.
      auto number = [&n](const char* field, double& value, float most) {
        float f = static_cast<float>(value);
        n.Read(field, f, FloatRange{0, most});
        value = f;
      };
      number("fillRate", out.fillRate, 1);
      number("interstitialCapSeconds", out.interstitialCapSeconds, 86400);
      number("rewardedCapSeconds", out.rewardedCapSeconds, 86400);
      number("appOpenCapSeconds", out.appOpenCapSeconds, 86400);
      number("expiryMinutes", out.expiryMinutes, 10080);
      number("appOpenExpiryMinutes", out.appOpenExpiryMinutes, 10080);
    };
    v.Object("primet", [&](DataReader& n) { serving(n, s.primet); });
    v.Object("secnet", [&](DataReader& n) { serving(n, s.secnet); });
    v.Object("look", [&](DataReader& l) {
      auto& k = s.look;
      l.Read("banner", k.banner);
      l.Read("bannerText", k.bannerText);
      l.Read("badge", k.badge);
      l.Read("backdrop", k.backdrop);
      l.Read("card", k.card);
      l.Read("cardText", k.cardText);
      l.Read("accent", k.accent);
      l.Read("badgeText", k.badgeText);
      l.Read("testTitle", k.testTitle);
      l.Read("title", k.title);
      l.Read("closeIn", k.closeIn);
      l.Read("rewardIn", k.rewardIn);
      l.Read("rewardEarned", k.rewardEarned);
      l.Read("close", k.close);
    });
  });
  return enabled;
}

AdsManager_new* AdsSetup::Spawn(Engine& engine, const std::string& path) {
  // Null also means that a manager is already there, so it does not tell the caller that ads are
  // off.
  if (disabled_ || AdsManager_new::ins) return nullptr;
  GameObject* o = GameObject::Create("AdsManager");
  o->SetActive(false);  // its settings are in place before it is created
  auto* manager = o->Add<AdsManager_new>();
  LocalAdSettings service;
  // The object is destroyed while still inactive. The off state is not remembered in disabled_, so
  // a later call reads the file again.
  if (!Load(path, *manager, service)) {
    Log::Info("ads are switched off in ads.json");
    engine.Destroy(o);
    return nullptr;
  }
  // Applied after loading so that it wins over the file; it only turns the switches on and never
  // clears them.
  if (testUnits_) manager->testPrimet = manager->testSecnet = true;
  // The settings are moved away here, so the local must not be read afterwards.
  LocalAdService::Get().Configure(std::move(service));
  o->SetActive(true);
  return manager;
}

}  // namespace ff
