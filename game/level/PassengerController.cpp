/*
 * Carries one passenger from waiting to payment. Frame checks drive the waiting animation until a
 * trigger contact with the stopped taxi claims the ride, assigns a zone and queues the passenger
 * on the taxi. PassengerExit later starts a routine that walks the body to the zone, returns the
 * camera and either lets the taxi drop its next passenger or completes the level. The ride timer
 * is advanced by the same frame callback and fails the level when it runs out.
 */
#include "game/level/PassengerController.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "game/core/AnimatorParameters.h"
#include "game/core/GameTags.h"
#include "game/level/DrivingStats.h"
#include "game/level/DropLocation.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PlayerController.h"
#include "game/level/Quest.h"
#include "game/level_ui/Gameplay_Ui_Manager.h"
#include "platform/vehicle/CarController.h"

namespace ff {

namespace {

// Turns t to face a point on its own level, so a walking body stays upright.
void FaceFlat(Transform& t, const Vec3& point) {
  Vec3 d = point - t.Position();
  d.y = 0;
  // A point within 0.001 units horizontally gives no usable direction, so the rotation is then
  // left as it is.
  if (d.SqrLength() > 1e-6f) t.SetRotation(Quat::LookRotation(d.Normalized()));
}

// The run has already been completed or failed (a police wreck, say): a ride that ends now pays nothing.
bool RunOver() {
  return GameManager::instace && GameManager::instace->RunEnded();
}

}  // namespace

void PassengerController::OnStarted() {
  if (GameManager* gm = GameManager::instace) {
    if (Transform* taxi = gm->currentPlayer) {
      playerCarController = taxi->gameObject().Get<CarController>();
      playerController = taxi->gameObject().Get<PlayerController>();
      // The taxi's range stat widens the pick-up area on the ground; its height stays.
      if (auto* stats = taxi->gameObject().Get<DrivingStats>())
        if (auto* area = gameObject().Get<BoxCollider>(); area && area->IsTrigger()) {
          // Only the two ground axes are scaled: a scale of 1.5 turns a 4 by 2 by 4 area into 6 by
          // 2 by 6.
          const float scale = stats->ReachScale();
          const Vec3 size = area->Size();
          area->SetSize(Vec3(size.x * scale, size.y, size.z * scale));
        }
    }
    if (Quest* quest = gm->currentQuest) currentLevel = quest->gameObject().Get<Level>();
  }
  gameplayUiManager = gameObject().engine().FindFirst<Gameplay_Ui_Manager>();
  rideTimer_.UseOverlay(gameplayUiManager);
}

void PassengerController::OnFrame() {
  if (!passengerTriggered) CheckPlayerDistance();
  if (rideTimer_.TimerIsRunning()) UpdateTimer();
}

void PassengerController::CheckPlayerDistance() {
  if (!playerController || !passengerAnim) return;
  Vec3 here = transform().Position();
  Vec3 taxi = playerController->transform().Position();
  // An occupied taxi counts as out of range, so waiting passengers drop back to their far
  // animation as soon as another ride begins.
  if (Vec3::Distance(here, taxi) < range && !playerController->taxiOccupied) {
    passengerAnim->SetBool(AnimatorParameters::kTaxiNear, true);
    Vec3 look = taxi - here;
    look.y = 0;
    if (look.SqrLength() > 1e-6f) passengerAnim->SetBodyRotation(Quat::LookRotation(look.Normalized()));
    Log::Info("Player is in Range");
  } else {
    passengerAnim->SetBool(AnimatorParameters::kTaxiNear, false);
  }
}

void PassengerController::OnTriggerStays(Collider& other) {
  if (!other.transform().Root().gameObject().HasTag(GameTags::kPlayer)) return;
  // The trigger callback can come again while the taxi stands in the area. The flag set below
  // makes the pick-up happen once, and taxiOccupied keeps a second waiting passenger from claiming
  // the same taxi.
  if (!playerController || playerController->taxiOccupied || passengerTriggered) return;
  if (!playerCarController || playerCarController->Speed() > 0.2f) return;

  passengerTriggered = true;
  // The player loses control here, and this method does not give it back.
  playerCarController->canControl = false;
  if (pickUpZone) pickUpZone->SetActive(false);
  playerController->PassengerContacted(true, passengerAnim ? &passengerAnim->transform() : nullptr);
  PickAnyLocation();
  Log::Info("Contacted Passenger");
}

void PassengerController::PickAnyLocation() {
  if (currentLevel) {
    int zones = static_cast<int>(currentLevel->dropLocations.size());
    // Without zones the draw is skipped and the index stays -1. UniqueRandomInt also returns -1
    // once every zone has been handed out, so both cases end in the error below.
    int index = zones > 0 ? currentLevel->UniqueRandomInt(0, zones) : -1;
    if (index >= 0 && index < zones) {
      p_DropLocation = currentLevel->dropLocations[index];
      if (p_DropLocation) p_DropLocation->currentPassengerController = this;
    } else {
      Log::Error("Passenger " + gameObject().Path() +
                 " got no drop-off zone: the level has no free zone left");
    }
  }
  // The passenger joins the taxi's list even when no zone was found.
  if (playerController) playerController->currentPassengers.push_back(this);
}

void PassengerController::StartTimer() {
  // The drawn value is multiplied by ten, so the limit lies between 38 and 65.
  rideTimer_.StartTimer(Random::Range(3.8f, 6.5f) * 10.0f,
                        gameplayUiManager ? gameplayUiManager->timerFiller_img.get() : nullptr);
}

void PassengerController::UpdateTimer() {
  if (!rideTimer_.UpdateTimer()) return;
  // QuestFail ignores a second ending by itself, but LevelEnded is called before it, so this check
  // is what keeps a finished run from being paid again.
  if (RunOver()) {
    Log::Info("The run has already ended; the timed-out ride pays nothing");
    return;
  }
  // A timed-out ride passes on half the fare in whole numbers: 200 gives 100, and 75 would give
  // 37.
  if (gameplayUiManager) gameplayUiManager->LevelEnded(false, p_FairPrice / 2);
  if (GameManager* gm = GameManager::instace) gm->QuestFail();
  Log::Info("Level Failed");
}

void PassengerController::DisplayTime(float timeToDisplay) {
  rideTimer_.DisplayTime(timeToDisplay);
}

void PassengerController::StopTimer() {
  rideTimer_.StopTimer();
}

void PassengerController::PassengerExit() {
  if (gameplayUiManager) gameplayUiManager->FadeScreen(true);
  if (passengerAnim) passengerAnim->transform().SetParent(nullptr, true);
  // The side is worked out before the routine starts, because the routine reads the door and
  // camera indexes it sets. The timer is stopped as well, so it cannot fail the level during the
  // walk.
  CheckLocationSide();
  StopTimer();
  if (passengerAnim) passengerAnim->SetTrigger(AnimatorParameters::kEndRide);
  ExitPassenger_Cor = StartRoutine(ExitPassengerCor());
}

void PassengerController::CheckLocationSide() {
  if (!passengerAnim || !p_DropLocation || !p_DropLocation->dropWalkPos) return;
  // The sign of the target's x in the body's own frame picks the side: -2 gives door and camera 0,
  // 3 gives 1. At exactly 0 the two are drawn separately and may differ.
  float x = passengerAnim->transform().PointToLocal(p_DropLocation->dropWalkPos->Position()).x;
  int door, cam;
  if (x < 0) {
    door = cam = 0;
  } else if (x > 0) {
    door = cam = 1;
  } else {
    door = Random::Range(0, 2);
    cam = Random::Range(0, 2);
  }
  p_ExitPointIndex = door;
  if (playerController) playerController->camMoveIndex = cam;
}

Routine PassengerController::ExitPassengerCor() {
  // The routine works on its own references and tests them again after its waits, since the taxi,
  // body or zone may be gone when it continues.
  Ref<PlayerController> taxi = playerController;
  Ref<DropLocation> zone = p_DropLocation;
  Ref<Animator> anim = passengerAnim;
  if (!taxi || !zone || !zone->dropWalkPos || !anim) {
    Log::Error("Passenger " + gameObject().Path() + " cannot get out: taxi, zone or body missing");
    co_return;
  }
  Ref<Transform> body = &anim->transform();
  Ref<Transform> walkTo = zone->dropWalkPos;
  float exitTimer = 0;

  co_await WaitSeconds{0.3f};
  if (!taxi || !body) co_return;
  if (p_ExitPointIndex >= 0 && p_ExitPointIndex < static_cast<int>(taxi->p_EnterPoints.size()))
    if (Transform* door = taxi->p_EnterPoints[p_ExitPointIndex])
      body->SetPositionAndRotation(door->Position(), door->Rotation());
  co_await WaitSeconds{0.3f};
  if (!body || !walkTo) co_return;
  // With the walk target as parent, local zero is the destination, which is what the walking loop
  // below moves towards.
  body->SetParent(walkTo, true);
  if (anim) anim->SetTrigger(AnimatorParameters::kIdle);
  co_await WaitSeconds{0.4f};
  if (!body || !walkTo || !taxi) co_return;
  if (anim) anim->SetTrigger(AnimatorParameters::kRun);
  exitTimer = 0;

  // The walk ends within 0.1 units of the target or after 3 seconds, whichever comes first, so a
  // distant target cannot hold up the drop. At the default speed of 2.5 that allows about 7.5
  // units.
  while (true) {
    if (!body || !walkTo || !taxi) co_return;
    float dt = Time::DeltaTime();
    body->SetLocalPosition(Vec3::MoveTowards(body->LocalPosition(), Vec3::Zero(), p_ExitMoveSpeed * dt));
    FaceFlat(*body, walkTo->Position());
    Transform* cam = taxi->driveCamera;
    int idx = taxi->camMoveIndex;
    if (cam && idx >= 0 && idx < static_cast<int>(taxi->camPoints.size()) && taxi->camPoints[idx]) {
      cam->SetLocalPosition(
          Vec3::Lerp(cam->LocalPosition(), taxi->camPoints[idx]->LocalPosition(), taxi->camMoveSpeed * dt));
      if (body->ChildCount() > 0) cam->LookAt(*body->Child(body->ChildCount() - 1));
    }
    if (Vec3::Distance(body->Position(), walkTo->Position()) < 0.1f) break;
    Log::Info("Walking To DropLocation");
    exitTimer += dt;
    co_await NextFrame{};
    if (exitTimer >= 3.0f) break;
  }

  if (!body || !taxi) co_return;
  if (anim) anim->SetTrigger(AnimatorParameters::kIdle);
  FaceFlat(*body, taxi->transform().Position());

  // The timer carries on from the walk, so both parts share 5 seconds: a 2 second walk leaves 3
  // for the camera's return, and a walk cut off at 3 leaves 2.
  while (exitTimer < 5.0f) {
    if (!taxi) co_return;
    float dt = Time::DeltaTime();
    if (Transform* cam = taxi->driveCamera) {
      float f = Mathf::Clamp01(taxi->camMoveSpeed * dt);
      cam->SetLocalPosition(Vec3::Lerp(cam->LocalPosition(), Vec3::Zero(), f));
      cam->SetLocalRotation(Quat::Slerp(cam->LocalRotation(), Quat::Identity(), taxi->camMoveSpeed * dt));
    }
    Log::Info("Camera moving back");
    exitTimer += dt;
    co_await NextFrame{};
  }

  if (!taxi) co_return;
  if (Transform* cam = taxi->driveCamera) {
    // Each blend covers just a fraction of the remaining distance, so the camera is set exactly to
    // its rest pose at the end.
    cam->SetLocalPosition(Vec3::Zero());
    cam->SetLocalRotation(Quat::Identity());
  }
  taxi->camMoveIndex = 0;
  if (zone) zone->gameObject().SetActive(false);
  // The count goes up before the comparison. With two passengers, the first exit gives 1, which is
  // below 2, and starts the next drop; the second gives 2 and ends the ride.
  taxi->droppingPassengerIndex += 1;
  exitDone_ = true;

  if (taxi->droppingPassengerIndex < taxi->passengersInTaxi) {
    taxi->DropPassenger();
    if (playerCarController) playerCarController->canControl = true;
    Log::Info("Passenger Droppped");
  } else {
    taxi->taxiOccupied = false;
    // EnterPhase leaves an ended run as it is, so the taxi can be freed here before the check for
    // a finished run.
    if (GameManager* gm = GameManager::instace) gm->EnterPhase(RunPhase::Driving);
    if (RunOver()) {
      Log::Info("The run has already ended; the last drop pays nothing");
      co_return;
    }
    if (gameplayUiManager) gameplayUiManager->LevelEnded(true, p_FairPrice);
    if (GameManager* gm = GameManager::instace) gm->QuestComplete();
    Log::Info("Passenger Droppped");
    Log::Info("Level Complete");
  }
}

}  // namespace ff
