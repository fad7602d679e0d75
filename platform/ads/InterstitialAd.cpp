/*
 * Runs one full-screen ad from load to close. A load is decided on the service's worker, and its
 * result is posted to the callback queue, where the loaded flag is set and the events are raised.
 * The callbacks share ownership of the state, so they stay valid after the ad object is gone.
 */
#include "platform/ads/InterstitialAd.h"

#include "engine/core/Log.h"
#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/LocalAdService.h"
#include "platform/ads/PrimetAds.h"

namespace ff {

InterstitialAd::InterstitialAd(std::string unit) : state_(std::make_shared<State>()) {
  PrimetAds::CheckUnit(unit);
  state_->unit = std::move(unit);
}

void InterstitialAd::LoadAd(const AdRequest&) {
  LocalAdService::Get().Submit(state_->unit, [state = state_] {
    auto error = PrimetAds::LoadOutcome(state->unit, AdFormat::Interstitial);
    AdCallbackQueue::Post([state, error] {
      if (state->destroyed) return;
      if (error) {
        state->events.failedToLoad.Raise(*error);
        return;
      }
      state->loaded = true;
      // Expiry counts from this callback, not from the request.
      state->loadedAt = LocalAdService::Get().NetworkTime();
      state->events.loaded.Raise();
    });
  });
}

bool InterstitialAd::IsLoaded() const {
  return state_->loaded && !state_->destroyed &&
         !LocalAdService::Get().Expired(AdNetwork::Primet, AdFormat::Interstitial, state_->loadedAt);
}

void InterstitialAd::Show() {
  if (!IsLoaded()) return;
  LocalAdService& service = LocalAdService::Get();
  // The injected failure is taken first, so it is used up even when another ad is on screen. The
  // ad stays loaded after either refusal.
  if (service.TakeShowFailure(state_->unit) || service.FullScreen()) {
    Log::Warning("primet: interstitial " + state_->unit + " could not be shown");
    return;
  }
  state_->loaded = false;
  LocalAdService::FullScreenAd ad;
  ad.format = AdFormat::Interstitial;
  ad.unit = state_->unit;
  ad.onClosed = [state = state_](bool) { state->events.closed.Raise(); };
  service.ShowFullScreen(std::move(ad));
  AdCallbackQueue::Post([state = state_] { state->events.opening.Raise(); });
}

void InterstitialAd::Destroy() {
  // A load still under way sees this flag and raises no event.
  state_->destroyed = true;
  state_->loaded = false;
}

}  // namespace ff
