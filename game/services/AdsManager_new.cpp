#include "game/services/AdsManager_new.h"

#include "engine/core/Log.h"

namespace ff {

const char* AdsManager_new::Name(AdSize s) {
  return s == AdSize::SimpleBanner ? "Simple" : "MedRec";
}

const char* AdsManager_new::Name(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  return "?";
}

void AdsManager_new::OnCreated() {
  if (!ins) ins = this;
}

void AdsManager_new::OnDestroyed() {
  if (ins.get() == this) ins.reset();
}

void AdsManager_new::ShowSimpleOrMedRecBanner(AdSize adSize, AdPosition adPosition) {
  requests.push_back(std::string("ShowBanner ") + Name(adSize) + " " + Name(adPosition));
}

void AdsManager_new::HideSimpleOrMedRecBanner(AdSize adSize) {
  requests.push_back(std::string("HideBanner ") + Name(adSize));
}

void AdsManager_new::ShowInterstitial() {
  requests.push_back("Interstitial");
  Log::Info("Interstitial requested");
}

}  // namespace ff
