#include "platform/ads/BannerView.h"

#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/PrimetAds.h"

namespace ff {

BannerView::BannerView(std::string unit, AdSize size, AdPosition position) {
  PrimetAds::CheckUnit(unit);
  LocalAdService::BannerState banner;
  banner.unit = std::move(unit);
  banner.size = size;
  banner.position = position;
  state_ = LocalAdService::Get().AddBanner(std::move(banner));
  // A press opens the advertiser's page over the game and the player comes back from it: the view reports
  // both, as a phone's banner does.
  state_->onClicked = [events = std::weak_ptr<Events>(events_)] {
    AdCallbackQueue::Post([events] {
      if (auto e = events.lock()) e->opening.Raise();
    });
    AdCallbackQueue::Post([events] {
      if (auto e = events.lock()) e->closed.Raise();
    });
  };
}

// A view nobody holds any more stays where the network put it until it is destroyed, as on a phone.
BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
  std::string unit = state_->unit;
  LocalAdService::Get().Submit(unit, [unit, state = state_, events = events_] {
    auto error = PrimetAds::LoadOutcome(unit, AdFormat::Banner);
    AdCallbackQueue::Post([state, events, error] {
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
