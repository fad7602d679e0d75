/*
 * Loads an app-open ad and shows it at most once. Load checks the unit immediately, submits the
 * work to LocalAdService and posts the ad or an error to AdCallbackQueue. Show posts either a
 * failure or the presentation events. Its callbacks share ownership of the events, so listeners
 * are still reached after the ad object is gone.
 */
#include "platform/ads/AppOpenAd.h"

#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/LocalAdService.h"
#include "platform/ads/PrimetAds.h"

namespace ff {

AppOpenAd::AppOpenAd(std::string unit, ScreenOrientation orientation)
    : unit_(std::move(unit)), orientation_(orientation), loadedAt_(LocalAdService::Get().NetworkTime()) {}

void AppOpenAd::Load(const std::string& unit, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback callback) {
  PrimetAds::CheckUnit(unit);
  LocalAdService::Get().Submit(unit, [unit, orientation, callback = std::move(callback)] {
    auto error = PrimetAds::LoadOutcome(unit, AdFormat::AppOpen);
    AdCallbackQueue::Post([unit, orientation, callback, error] {
      if (error)
        callback(nullptr, error);
      else
        callback(std::make_shared<AppOpenAd>(unit, orientation), std::nullopt);
    });
  });
}

void AppOpenAd::Show() {
  LocalAdService& service = LocalAdService::Get();
  const bool expired = service.Expired(AdNetwork::Primet, AdFormat::AppOpen, loadedAt_);
  if (shown_ || expired || service.TakeShowFailure(unit_) || service.FullScreen()) {
    // An ad already on screen takes precedence; expiry is reported only for an ad that was never
    // shown.
    AdError error = service.FullScreen() ? AdError{5, "Another ad is on screen"}
                    : expired && !shown_ ? PrimetAds::Expired()
                                         : PrimetAds::NotReady();
    AdCallbackQueue::Post([events = events_, error] { events->failedToPresent.Raise(error); });
    return;
  }
  shown_ = true;
  LocalAdService::FullScreenAd ad;
  ad.format = AdFormat::AppOpen;
  ad.unit = unit_;
  ad.onClosed = [events = events_](bool) { events->dismissed.Raise(); };
  service.ShowFullScreen(std::move(ad));
  AdCallbackQueue::Post([events = events_] {
    events->presented.Raise();
    events->impressionRecorded.Raise();
    // The amount is in millionths, so 1500 means 0.0015 USD.
    events->paid.Raise({"USD", 1500});
  });
}

}  // namespace ff
