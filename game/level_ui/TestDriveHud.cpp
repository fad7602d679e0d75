/*
 * Writes the speed and coin balance into the labels and handles pause and the return to the menu.
 * Pausing works through the global time scale, which Home must restore before it loads the menu.
 */
#include "game/level_ui/TestDriveHud.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalData.h"

namespace ff {

TestDriveHud::TestDriveHud() {
  RegisterOperation("TogglePause", [this] { TogglePause(); });
  RegisterOperation("Home", [this] { Home(); });
}

void TestDriveHud::TogglePause() {
  paused_ = !paused_;
  Time::SetScale(paused_ ? 0.0f : 1.0f);
  if (pauseLabel) pauseLabel->SetText(paused_ ? resumeText : pauseText);
}

void TestDriveHud::Home() {
  paused_ = false;
  Time::SetScale(1);
  gameObject().engine().LoadScene("Menu");
}

void TestDriveHud::Refresh() {
  if (speedLabel) {
    float kmh = speed ? speed() : 0.0f;
    // NaN or infinity cannot be rounded to a whole number, so it reads as 0; reversing at -12.6
    // shows 13.
    if (!std::isfinite(kmh)) kmh = 0;
    speedLabel->SetText(std::to_string(static_cast<int>(std::lround(std::fabs(kmh)))) + speedSuffix);
  }
  if (coinsLabel) coinsLabel->SetText(coinsPrefix + std::to_string(GlobalData::Coins.Get()));
}

}  // namespace ff
