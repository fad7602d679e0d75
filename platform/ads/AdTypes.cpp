/*
 * Gives the ad enumerators short fixed names for text such as the overlay's detail line. The
 * switches have no default case, so a compiler can warn about an enumerator without a name, and a
 * value outside the enumeration ends at "?".
 */
#include "platform/ads/AdTypes.h"

namespace ff {

const char* Name(AdSize size) {
  switch (size) {
    case AdSize::SimpleBanner:
      return "Simple";
    case AdSize::MediumRectangle:
      return "MedRec";
    case AdSize::FullWidth:
      return "FullWidth";
  }
  return "?";
}

const char* Name(AdPosition p) {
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

const char* Name(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::AppOpen:
      return "appOpen";
  }
  return "?";
}

// Everything but Primet reads as "secnet", so a third network would need its own branch.
const char* Name(AdNetwork network) {
  return network == AdNetwork::Primet ? "primet" : "secnet";
}

// The same two-way choice: any value other than Background reads as "Foreground".
const char* Name(AppState state) {
  return state == AppState::Background ? "Background" : "Foreground";
}

}  // namespace ff
