#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/LocalAdService.h"

namespace ff {

// A banner of the primary network, made for one unit at one size and anchor, which it keeps. Show and Hide
// are requests: a shown view appears once its ad has loaded.
class BannerView {
 public:
  // Throws std::invalid_argument for an empty unit.
  BannerView(std::string unit, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  const std::string& Unit() const { return state_->unit; }
  AdSize Size() const { return state_->size; }
  AdPosition Position() const { return state_->position; }
  bool IsVisible() const { return state_->visible && !state_->destroyed; }

  struct Events {
    AdEvent<> loaded;
    AdEvent<AdError> failedToLoad;
    AdEvent<> opening;
    AdEvent<> closed;
  };
  Events& events() { return *events_; }

 private:
  std::shared_ptr<LocalAdService::BannerState> state_;
  std::shared_ptr<Events> events_ = std::make_shared<Events>();
};

}  // namespace ff
