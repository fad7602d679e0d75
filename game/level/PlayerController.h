#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "game/level/RideTimer.h"

namespace ff {

class Animator;
class CameraShake;
class CarController;
class Gameplay_Ui_Manager;
class Image;
class Level;
class ParticleEmitter;
class PassengerController;

// The taxi game on top of the vehicle's car controller, on the root of every vehicle template: boarding
// (door, seat and camera), deliveries in pick-up order with the direction arrow, the trophy run with its own
// timer and effects, and knocking obstacles away at speed.
class PlayerController : public Component {
  FF_COMPONENT(PlayerController)
 public:
  bool taxiOccupied = false;
  Ref<Transform> driveCamera;             // the main camera; local pose zero while the camera rig drives it
  std::vector<Ref<Transform>> camPoints;  // 0 left view, 1 right view, 2 the view while the passenger runs
  int camMoveIndex = 0;
  float camMoveSpeed = 2.0f;
  float camReturnSpeed = 2.0f;
  int passengersInTaxi = 0;
  std::vector<Ref<Transform>> p_EnterPoints;  // doors: 0 left, 1 right
  float p_MoveSpeed = 3.0f;
  std::vector<Ref<Transform>> p_SitPoints;  // seats: 0 left, 1 right, 2 the first passenger's seat
  Ref<ParticleEmitter> hitSpark;
  float forceStrength = 400.0f;
  Ref<Transform> Arrow;
  bool ArrowActivated = false;
  std::vector<Ref<PassengerController>> currentPassengers;  // pick-up order = delivery order
  int droppingPassengerIndex = 0;
  Ref<GameObject> trophyItems;
  Ref<Animator> briefcaseAnim;
  Ref<GameObject> moneyParticles;
  Ref<GameObject> smokeParticles;
  bool policeChase = false;
  int hitCounter = 0;

  void PassengerContacted(bool enabled, Transform* passBody);
  void CheckPassengerSide();
  void CheckPassengerSeats();
  void MovePassengerSeats(bool direction);
  void MoveCamera();
  void MovePassenger();
  Routine PassengerSitting();
  void ResetCamData();
  void DropPassenger();
  void ActiveArrow();
  void ClearArrowData();
  void TrophyLevelControl();
  void StartTimer();
  void UpdateTimer();
  void DisplayTime(float timeToDisplay);
  void StopTimer();
  void TrophyLevelDeactive();
  void SetNewCamPoint();

  // Read-only views of the taxi's state (automation, tests).
  bool PassengerContact() const { return passengerContact; }
  int EnterPointIndex() const { return p_EnterPointIndex; }
  int SitPosIndex() const { return p_SitPosIndex; }
  bool PassengerSeated() const { return passengerSeated; }
  bool TimerIsRunning() const { return trophyTimer_.TimerIsRunning(); }
  float BaseTimer() const { return trophyTimer_.BaseTimer(); }
  float TimerFillDuration() const { return trophyTimer_.TimerFillDuration(); }
  CarController* Car() const { return carController; }
  Level* CurrentLevel() const { return currentLevel; }

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnFrame() override;
  void OnCollisionBegan(const Collision& collision) override;

 private:
  Ref<CameraShake> camShake;
  Ref<CarController> carController;
  Ref<Level> currentLevel;
  Ref<Gameplay_Ui_Manager> gameplayUiManager;
  float oldCamMoveSpeed = 2.0f;
  bool movePassenger = false;
  bool passengerContact = false;
  Ref<Transform> passengerBody;
  int p_EnterPointIndex = 0;
  bool passengerSideDecided = false;
  int p_SitPosIndex = 0;
  bool passengerSeated = false;
  RideTimer trophyTimer_;
};

}  // namespace ff
