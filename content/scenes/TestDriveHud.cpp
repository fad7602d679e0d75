/*
 * Writes the speed and coin balance into whichever of the two labels is set.
 */
#include "content/scenes/TestDriveHud.h"

#include <cmath>

#include "game/core/GlobalData.h"
#include "engine/ui/Label.h"

namespace ff {

void TestDriveHud::Refresh() {
  if (speedLabel) {
    float kmh = speed ? speed() : 0.0f;
    // lround gives no meaningful result for NaN or infinity, so those read as 0.
    if (!std::isfinite(kmh)) kmh = 0;
    speedLabel->SetText(std::to_string(static_cast<int>(std::lround(std::fabs(kmh)))) + speedSuffix);
  }
  if (coinsLabel) coinsLabel->SetText(coinsPrefix + std::to_string(GlobalData::Coins.Get()));
}

}  // namespace ff
