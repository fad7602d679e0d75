/*
 * Runs a placement-based ad network on top of the local ad service. Initialize and Load do their
 * checks on the service's worker and answer through the callback queue, while Show checks and
 * starts the ad on the calling thread and queues its answers. The link between loading and showing
 * is ready_, which maps a placement to its load time: a successful load adds the entry, IsReady
 * tests its age and Show removes it. The flags are atomic because both threads use them; ready_
 * has no lock and must stay on the main thread.
 */
#include "platform/ads/SecnetAds.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "platform/ads/AdCallbackQueue.h"
#include "platform/ads/LocalAdService.h"

namespace ff {

const char* Name(SecnetInitError e) {
  return e == SecnetInitError::Internal ? "Internal" : "InvalidArgument";
}

const char* Name(SecnetLoadError e) {
  switch (e) {
    case SecnetLoadError::NotInitialized:
      return "NotInitialized";
    case SecnetLoadError::Internal:
      return "Internal";
    case SecnetLoadError::InvalidArgument:
      return "InvalidArgument";
    case SecnetLoadError::NoFill:
      return "NoFill";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}

const char* Name(SecnetShowError e) {
  switch (e) {
    case SecnetShowError::NotInitialized:
      return "NotInitialized";
    case SecnetShowError::NotReady:
      return "NotReady";
    case SecnetShowError::AlreadyShowing:
      return "AlreadyShowing";
    case SecnetShowError::Internal:
      return "Internal";
  }
  return "?";
}

const char* Name(SecnetShowCompletion c) {
  switch (c) {
    case SecnetShowCompletion::Skipped:
      return "Skipped";
    case SecnetShowCompletion::Completed:
      return "Completed";
    case SecnetShowCompletion::Unknown:
      return "Unknown";
  }
  return "?";
}

void SecnetAds::Initialize(const std::string& gameId, bool testMode, SecnetInitListener listener) {
  if (Engine* e = Engine::CurrentOrNull()) LocalAdService::Get().Attach(*e);
  LocalAdService::Get().Submit("", [gameId, testMode, listener = std::move(listener)] {
    // all_of is true for an empty range, so the empty id needs its own test: "123" passes, "12a"
    // and "" do not.
    bool numeric = !gameId.empty() &&
                   std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!numeric) {
      initFailed_ = true;
      AdCallbackQueue::Post([listener, gameId] {
        if (listener.onFailed)
          listener.onFailed(SecnetInitError::InvalidArgument,
                            "Game ID \"" + gameId + "\" is not a numeric identifier");
      });
      return;
    }
    // Stored before initialized_, so a thread that sees the network initialised also sees the test
    // mode it was started with.
    testMode_ = testMode;
    initialized_ = true;
    AdCallbackQueue::Post([listener] {
      if (listener.onComplete) listener.onComplete();
    });
  });
}

bool SecnetAds::IsInitialized() {
  return initialized_;
}

bool SecnetAds::TestMode() {
  return testMode_;
}

void SecnetAds::Load(const std::string& placement, SecnetLoadListener listener) {
  LocalAdService::Get().Submit(placement, [placement, listener = std::move(listener)] {
    LocalAdService& s = LocalAdService::Get();
    // Captures by reference because it is called only while this job runs; the callback it posts
    // outlives the job and therefore copies what it needs.
    auto fail = [&](SecnetLoadError e, std::string message) {
      AdCallbackQueue::Post([listener, placement, e, message] {
        if (listener.onFailed) listener.onFailed(placement, e, message);
      });
    };
    if (!initialized_) return fail(SecnetLoadError::NotInitialized, "The network has not been initialised");
    // An injected failure is reported as NoFill whatever its text; an empty text gets the default
    // message.
    if (auto injected = s.TakeLoadFailure(placement))
      return fail(SecnetLoadError::NoFill,
                  injected->empty() ? "No fill for placement " + placement : *injected);
    if (!s.Fills(AdNetwork::Secnet, placement))
      return fail(SecnetLoadError::InvalidArgument,
                  "Placement " + placement + " is not configured for this game");
    if (!s.Serves(AdNetwork::Secnet, FormatOf(placement), placement, testMode_))
      return fail(SecnetLoadError::NoFill, "No fill for placement " + placement);
    AdCallbackQueue::Post([listener, placement] {
      // Recorded here, on the main thread, and before the listener is called, so onLoaded may call
      // Show at once. Loading the same placement again renews its time.
      ready_[placement] = LocalAdService::Get().NetworkTime();
      if (listener.onLoaded) listener.onLoaded(placement);
    });
  });
}

AdFormat SecnetAds::FormatOf(const std::string& placement) {
  auto rewarded = LocalAdService::Get().Settings().secnetRewarded;
  // A placement missing from the rewarded list counts as an interstitial, which also decides its
  // expiry and how its closing is reported.
  return std::find(rewarded.begin(), rewarded.end(), placement) != rewarded.end() ? AdFormat::Rewarded
                                                                                  : AdFormat::Interstitial;
}

bool SecnetAds::IsReady(const std::string& placement) {
  auto it = ready_.find(placement);
  // An expired entry is left in the map, which lets Show tell an expired placement from one that
  // was not loaded.
  return it != ready_.end() &&
         !LocalAdService::Get().Expired(AdNetwork::Secnet, FormatOf(placement), it->second);
}

void SecnetAds::Show(const std::string& placement, SecnetShowListener listener) {
  LocalAdService& s = LocalAdService::Get();
  auto fail = [&](SecnetShowError e, std::string message) {
    AdCallbackQueue::Post([listener, placement, e, message] {
      if (listener.onFailure) listener.onFailure(placement, e, message);
    });
  };
  if (!initialized_) return fail(SecnetShowError::NotInitialized, "The network has not been initialised");
  if (!IsReady(placement))
    return fail(SecnetShowError::NotReady,
                "Placement " + placement + (ready_.count(placement) ? " has expired" : " is not ready"));
  // The refusals from here up to the erase keep the entry, so the placement can be shown later
  // without another load while it has not expired.
  if (s.FullScreen()) return fail(SecnetShowError::AlreadyShowing, "Another ad is on screen");
  if (s.TakeShowFailure(placement)) return fail(SecnetShowError::Internal, "The ad could not be played");
  // Each load allows one show; the next one needs a new Load.
  ready_.erase(placement);
  bool video = FormatOf(placement) == AdFormat::Rewarded;
  LocalAdService::FullScreenAd ad;
  ad.format = video ? AdFormat::Rewarded : AdFormat::Interstitial;
  ad.network = AdNetwork::Secnet;
  ad.unit = placement;
  ad.onClosed = [listener, placement, video](bool earned) {
    if (listener.onComplete)
      listener.onComplete(placement,
                          !video || earned ? SecnetShowCompletion::Completed : SecnetShowCompletion::Skipped);
  };
  s.ShowFullScreen(std::move(ad));
  AdCallbackQueue::Post([listener, placement] {
    if (listener.onStart) listener.onStart(placement);
  });
}

// Also forgets the loaded placements, so after a new Initialize each must be loaded again before
// it can be shown.
void SecnetAds::Reset() {
  initialized_ = false;
  initFailed_ = false;
  testMode_ = false;
  ready_.clear();
}

}  // namespace ff
