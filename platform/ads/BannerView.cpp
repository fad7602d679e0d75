/*
 * Controls a banner through a record shared with the ad service, which picks the visible banners
 * from the same record. Each change of a flag is followed by BannersChanged, which moves the
 * service's version on. Load results are decided on the worker and applied from the callback
 * queue.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/PrimetAds.h"

namespace ff {

BannerView::BannerView(std::string unit, AdSize size, AdPosition position) {
  PrimetAds::CheckUnit(unit);
  state_ = LocalAdService::Get().AddBanner({AdNetwork::Primet, std::move(unit), size, position});
}

// A view nobody holds any more stays where the network put it until it is destroyed, as on a phone.
BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
  std::string unit = state_->unit;
  // The job shares the record and the events, so it does not depend on the view still existing.
  LocalAdService::Get().Submit(unit, [unit, state = state_, events = events_] {
    auto error = PrimetAds::LoadOutcome(unit);
    AdCallbackQueue::Post([state, events, error] {
      // Destroy may come between the request and its answer; then neither event is raised.
      if (state->destroyed) return;
      if (error) {
        events->failedToLoad.Raise(*error);
        return;
      }
      state->loaded = true;
      LocalAdService::Get().BannersChanged();
      events->loaded.Raise();
    });
  });
}

void BannerView::Show() {
  if (state_->destroyed || state_->visible) return;
  state_->visible = true;
  LocalAdService::Get().BannersChanged();
}

void BannerView::Hide() {
  if (state_->destroyed || !state_->visible) return;
  state_->visible = false;
  LocalAdService::Get().BannersChanged();
}

void BannerView::Destroy() {
  state_->destroyed = true;
  state_->visible = false;
  LocalAdService::Get().BannersChanged();
}

}  // namespace ff
