#pragma once
#include <string>

namespace ff {

// Banner sizes of the primary network: its standard banner, its medium rectangle, and a full-width banner
// that adapts to the orientation.
enum class AdSize { SimpleBanner, MediumRectangle, FullWidth };

// Screen anchors of a banner, with the primary network's numbering.
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
enum class AdNetwork { Primet, Secnet };

// What the primary network loads with. The game sends it empty.
struct AdRequest {};

// A primary network error, with its message.
struct AdError {
  int code = 0;
  std::string message;
  const std::string& GetMessage() const { return message; }
};

// The earnings of one shown ad: a currency code and an amount in millionths.
struct AdValue {
  std::string currencyCode;
  long long value = 0;
};

enum class AppState { Background, Foreground };
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

const char* Name(AdSize size);
const char* Name(AdPosition position);
const char* Name(AdFormat format);
const char* Name(AdNetwork network);
const char* Name(AppState state);

}  // namespace ff
