/*
 * Shows the car's speed as a number and a ring, looking the car up each frame until it is found
 * and then keeping it.
 */
#include "game/level_ui/Speedometer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/level/GameManager.h"
#include "platform/vehicle/CarController.h"

namespace ff {

int Speedometer::Shown(float kmh) {
  return std::isfinite(kmh) && kmh > 0 ? static_cast<int>(std::lround(kmh)) : 0;
}

void Speedometer::OnFrame() {
  if (!car_) {
    GameManager* gm = GameManager::instace;
    if (!gm || !gm->currentPlayer) return;
    car_ = gm->currentPlayer->gameObject().Get<CarController>();
    if (!car_) return;
  }
  float kmh = car_->Speed();
  int shown = Shown(kmh);
  // The text is set only when the whole number changes; shown_ starts at -1, so even a first 0 is
  // written.
  if (speedTxt && shown != shown_) speedTxt->SetText(std::to_string(shown));
  shown_ = shown;
  // A top speed below 1 counts as 1, which avoids dividing by zero.
  if (speedRing)
    speedRing->SetFillAmount(std::clamp(kmh / std::max(1.0f, car_->Tuning().topSpeed), 0.0f, 1.0f));
}

}  // namespace ff
