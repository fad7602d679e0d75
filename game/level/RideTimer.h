#pragma once
#include "engine/scene/Ref.h"

namespace ff {

class Gameplay_Ui_Manager;
class Image;

// The countdown of a ride, shown on the overlay's timer widget: whole seconds left and a ring that empties
// linearly over the ride time. A passenger's ride and the taxi's trophy run each own one; what running out
// of time means stays with the owner. Stepped by its owner's frame, in scaled time.
class RideTimer {
 public:
  // The overlay whose timer widget shows the countdown (none: the countdown runs unseen).
  void UseOverlay(Gameplay_Ui_Manager* ui);
  // Starts counting down from `seconds`: shows the widget and drives `filler` as the ring.
  void StartTimer(float seconds, Image* filler);
  // One frame of the countdown. Returns true in the frame the time runs out: the timer has then logged it,
  // stopped and hidden the widget.
  bool UpdateTimer();
  void DisplayTime(float timeToDisplay);
  void StopTimer();

  bool TimerIsRunning() const { return timerIsRunning; }
  float BaseTimer() const { return baseTimer; }
  float TimerFillDuration() const { return timerFillDuration; }

 private:
  Ref<Gameplay_Ui_Manager> ui_;
  bool timerIsRunning = false;
  float baseTimer = 0;
  float timerFillDuration = 0;
  Ref<Image> timerFiller;
  float lerp = 0;
};

}  // namespace ff
