#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/level/RideTimer.h"

namespace ff {

class Animator;
class CarController;
class DropLocation;
class Gameplay_Ui_Manager;
class Image;
class Level;
class PlayerController;

// A waiting passenger. It notices the empty taxi in range, is picked up when the taxi stands still inside its
// trigger volume (the pick-up area on the same object), runs its own ride timer while it is being delivered
// and, when the taxi stops in its drop-off zone, gets out and walks to the zone's walk target. The last drop
// completes the level; a ride timer that runs out fails it.
class PassengerController : public Component {
  FF_COMPONENT(PassengerController)
 public:
  // Designer values.
  Ref<Animator> passengerAnim;   // the animated body; its last child is the camera's look target
  Ref<GameObject> pickUpZone;    // marker of the pick-up spot, hidden at pick-up
  float range = 12.0f;           // distance at which the empty taxi is noticed, world units
  float p_ExitMoveSpeed = 2.5f;  // walking speed from the door to the walk target, units per second
  int p_FairPrice = 200;         // the fare

  // Set at pick-up.
  Ref<DropLocation> p_DropLocation;

  void CheckPlayerDistance();
  void PickAnyLocation();
  void StartTimer();
  void UpdateTimer();
  void DisplayTime(float timeToDisplay);
  void StopTimer();
  void PassengerExit();
  void CheckLocationSide();
  Routine ExitPassengerCor();

  // Read-only views of the passenger's state (overlay, automation, tests).
  bool PassengerTriggered() const { return passengerTriggered; }
  bool TimerIsRunning() const { return rideTimer_.TimerIsRunning(); }
  float BaseTimer() const { return rideTimer_.BaseTimer(); }
  float TimerFillDuration() const { return rideTimer_.TimerFillDuration(); }
  int ExitPointIndex() const { return p_ExitPointIndex; }
  bool IsExiting() const { return ExitPassenger_Cor.Running(); }
  bool ExitDone() const { return exitDone_; }

 protected:
  void OnStarted() override;
  void OnFrame() override;
  void OnTriggerStays(Collider& other) override;

 private:
  Ref<CarController> playerCarController;
  Ref<PlayerController> playerController;
  Ref<Level> currentLevel;
  Ref<Gameplay_Ui_Manager> gameplayUiManager;
  bool passengerTriggered = false;
  int p_ExitPointIndex = 0;
  RideTimer rideTimer_;
  RoutineHandle ExitPassenger_Cor;
  bool exitDone_ = false;
};

}  // namespace ff
