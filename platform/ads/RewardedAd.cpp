/*
 * Loads and shows one rewarded video through a state block shared with its callbacks. LoadAd gets
 * the outcome on the service's worker and records it in a queued callback; Show checks that
 * record, hands the ad to the service and queues the opening event. The callbacks hold the state
 * and not the handle, so the handle may be destroyed in the meantime.
 */
#include "platform/ads/RewardedAd.h"

#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/LocalAdService.h"
#include "platform/ads/PrimetAds.h"

namespace ff {

RewardedAd::RewardedAd(std::string unit) : state_(std::make_shared<State>()) {
  PrimetAds::CheckUnit(unit);
  state_->unit = std::move(unit);
}

void RewardedAd::LoadAd(const AdRequest&) {
  LocalAdService::Get().Submit(state_->unit, [state = state_] {
    auto error = PrimetAds::LoadOutcome(state->unit, AdFormat::Rewarded);
    AdCallbackQueue::Post([state, error] {
      if (error) {
        state->events.failedToLoad.Raise(*error);
        return;
      }
      state->loaded = true;
      state->loadedAt = LocalAdService::Get().NetworkTime();
      state->events.loaded.Raise();
    });
  });
}

bool RewardedAd::IsLoaded() const {
  return state_->loaded &&
         !LocalAdService::Get().Expired(AdNetwork::Primet, AdFormat::Rewarded, state_->loadedAt);
}

void RewardedAd::Show() {
  LocalAdService& service = LocalAdService::Get();
  if (!IsLoaded() || service.TakeShowFailure(state_->unit) || service.FullScreen()) {
    // A loaded ad past its expiry gives code 6; one not loaded, a show failure or another
    // full-screen ad gives code 4.
    AdError error = state_->loaded && !IsLoaded() ? PrimetAds::Expired() : PrimetAds::NotReady();
    AdCallbackQueue::Post([state = state_, error] { state->events.failedToShow.Raise(error); });
    return;
  }
  // One load pays for one show, so showing again needs a new LoadAd.
  state_->loaded = false;
  LocalAdService::FullScreenAd ad;
  ad.format = AdFormat::Rewarded;
  ad.unit = state_->unit;
  ad.onRewardEarned = [state = state_] { state->events.userEarnedReward.Raise({"coins", 1}); };
  ad.onClosed = [state = state_](bool) { state->events.closed.Raise(); };
  service.ShowFullScreen(std::move(ad));
  AdCallbackQueue::Post([state = state_] { state->events.opening.Raise(); });
}

}  // namespace ff
