/*
 * Maps the local ad service's answers onto one network's readiness flag and error values. A load
 * calls LoadOutcome on the service's worker and gets either no error or one with code 1 (unknown
 * unit) or 3 (no fill); codes 4 and 6 concern showing.
 */
#include "platform/ads/PrimetAds.h"

#include <stdexcept>

#include "engine/scene/Engine.h"
#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/LocalAdService.h"

namespace ff {

void PrimetAds::Initialize(std::function<void()> onComplete) {
  if (Engine* e = Engine::CurrentOrNull()) LocalAdService::Get().Attach(*e);
  LocalAdService::Get().Submit("", [onComplete = std::move(onComplete)] {
    AdCallbackQueue::Post([onComplete] {
      // Set in the queued callback, not on the worker, so the flag already reads true when
      // onComplete runs.
      initialized_ = true;
      if (onComplete) onComplete();
    });
  });
}

bool PrimetAds::IsInitialized() {
  return initialized_;
}

AdError PrimetAds::UnknownUnit(const std::string& unit) {
  return {1, "No ad to show: ad unit \"" + unit + "\" is not known to the network"};
}

AdError PrimetAds::NotReady() {
  return {4, "The ad is not ready to be shown"};
}

AdError PrimetAds::NoFill() {
  return {3, "No fill: the network has no ad for this request"};
}

AdError PrimetAds::Expired() {
  return {6, "The ad has expired: load a new one"};
}

void PrimetAds::CheckUnit(const std::string& unit) {
  if (unit.empty()) throw std::invalid_argument("an ad unit id must not be empty");
}

std::optional<AdError> PrimetAds::LoadOutcome(const std::string& unit, AdFormat format) {
  LocalAdService& s = LocalAdService::Get();
  // An injected failure wins over the lookups below: empty text gives code 1, other text gives
  // code 3 with that text.
  if (auto injected = s.TakeLoadFailure(unit)) {
    if (injected->empty()) return UnknownUnit(unit);
    return AdError{3, *injected};
  }
  if (!s.Fills(AdNetwork::Primet, unit)) return UnknownUnit(unit);
  if (!s.Serves(AdNetwork::Primet, format, unit)) return NoFill();
  return std::nullopt;
}

void PrimetAds::Reset() {
  initialized_ = false;
}

}  // namespace ff
