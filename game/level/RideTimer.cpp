/*
 * Steps a countdown by frame time, with UpdateTimer passing each new value to DisplayTime for the
 * text and ring.
 */
#include "game/level/RideTimer.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/level_ui/Gameplay_Ui_Manager.h"

namespace ff {

void RideTimer::UseOverlay(Gameplay_Ui_Manager* ui) {
  ui_ = ui;
}

void RideTimer::StartTimer(float seconds, Image* filler) {
  baseTimer = seconds;
  if (ui_) ui_->ShowTimer(true);
  timerFiller = filler;
  timerFillDuration = baseTimer;
  lerp = 0;
  timerIsRunning = true;
}

bool RideTimer::UpdateTimer() {
  if (!timerIsRunning) return false;
  // Expiry is reported one frame after the time is used up: 0.01 s left minus 0.02 s still returns
  // false.
  if (baseTimer > 0) {
    baseTimer -= Time::DeltaTime();
    DisplayTime(baseTimer);
    return false;
  }
  Log::Info("Time has run out!");
  baseTimer = 0;
  timerIsRunning = false;
  if (ui_) ui_->ShowTimer(false);
  return true;
}

// Rounds up for display, so 9.4 shows 10. Each call also advances the ring by a frame.
void RideTimer::DisplayTime(float timeToDisplay) {
  if (ui_) ui_->SetTimerSeconds(Mathf::FloorToInt(timeToDisplay + 1));
  if (timerFillDuration > 0) lerp += Time::DeltaTime() / timerFillDuration;
  if (timerFiller) timerFiller->SetFillAmount(Mathf::Clamp01(1 - lerp));
}

void RideTimer::StopTimer() {
  timerIsRunning = false;
  if (ui_) ui_->ShowTimer(false);
  baseTimer = 0;
}

}  // namespace ff
