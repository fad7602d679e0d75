#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

// The two banner sizes the game uses.
enum class AdSize { SimpleBanner, MediumRectangle };

// Screen anchors of a banner, with the ad network's numbering.
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

// The ad manager as the level and menu see it: placement requests only. Every caller tests `ins` first, so a
// scene runs without one. This version serves no ads; it records each request (for tests and automation) and
// logs it.
class AdsManager_new : public Component {
  FF_COMPONENT(AdsManager_new)
 public:
  static inline Ref<AdsManager_new> ins;

  void ShowSimpleOrMedRecBanner(AdSize adSize, AdPosition adPosition);
  void HideSimpleOrMedRecBanner(AdSize adSize);
  void ShowInterstitial();

  // Requests in the order they came, e.g. "ShowBanner Simple TopRight", "HideBanner MedRec", "Interstitial".
  std::vector<std::string> requests;

  static const char* Name(AdSize s);
  static const char* Name(AdPosition p);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace ff
