/*
 * Carries a boarding from first contact to a seated passenger as a chain of per-frame steps, then
 * starts the deliveries. PassengerContacted opens a boarding; OnFrame then runs MoveCamera, which
 * brings in MovePassenger once the camera nears its view point, and that starts the
 * PassengerSitting routine. The routine closes the boarding and calls DropPassenger when the
 * level's passenger count is reached. The flags passengerContact, movePassenger and
 * passengerSeated carry progress between frames and must all be reset when a boarding ends. Trophy
 * levels skip boarding: OnStarted goes straight to DropPassenger.
 */
#include "game/level/PlayerController.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "game/core/AnimatorParameters.h"
#include "game/core/GameTags.h"
#include "game/core/SoundManager.h"
#include "game/level/DropLocation.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PassengerController.h"
#include "game/level/Quest.h"
#include "game/level_ui/Gameplay_Ui_Manager.h"
#include "platform/camera_shake/CameraShake.h"
#include "platform/vehicle/CarController.h"

namespace ff {

namespace {

Animator* AnimatorOf(Transform* body) {
  return body ? body->gameObject().Get<Animator>() : nullptr;
}

// Null for a missing or childless transform, in which case MoveCamera leaves the camera's rotation
// alone.
Transform* LastChild(Transform* t) {
  return t && t->ChildCount() > 0 ? t->Child(t->ChildCount() - 1) : nullptr;
}

}  // namespace

void PlayerController::OnCreated() {
  // Called by animation events and controls only.
  RegisterOperation("SetNewCamPoint", [this] { SetNewCamPoint(); });
}

void PlayerController::OnStarted() {
  carController = gameObject().Get<CarController>();
  if (Camera* cam = Camera::Main()) {
    driveCamera = &cam->transform();
    if (cam->transform().ChildCount() > 0) Arrow = cam->transform().Child(0);
  }
  camShake = CameraShake::Instance();
  if (GameManager* gm = GameManager::instace)
    if (Quest* quest = gm->currentQuest) currentLevel = quest->gameObject().Get<Level>();
  gameplayUiManager = gameObject().engine().FindFirst<Gameplay_Ui_Manager>();
  // The overlay has to be known before the trophy branch below, because DropPassenger starts the
  // timer at once and StartTimer finds the ring through gameplayUiManager.
  trophyTimer_.UseOverlay(gameplayUiManager);
  // Boarding lowers camMoveSpeed to 0.1; ResetCamData restores the configured speed from this
  // copy.
  oldCamMoveSpeed = camMoveSpeed;

  if (currentLevel && currentLevel->trophyLevel) {
    if (trophyItems) trophyItems->SetActive(true);
    policeChase = true;
    DropPassenger();
  }
}

void PlayerController::OnFrame() {
  if (passengerContact) MoveCamera();
  if (ArrowActivated) ActiveArrow();
  if (policeChase) TrophyLevelControl();
  if (trophyTimer_.TimerIsRunning()) UpdateTimer();
}

void PlayerController::PassengerContacted(bool enabled, Transform* passBody) {
  if (enabled) {
    passengerBody = passBody;
    // The side is decided first because the seat choice reads p_EnterPointIndex.
    CheckPassengerSide();
    CheckPassengerSeats();
    passengerContact = true;
    if (GameManager* gm = GameManager::instace) gm->EnterPhase(RunPhase::Boarding);
    if (Animator* a = AnimatorOf(passBody)) a->SetBool(AnimatorParameters::kTaxiNear, false);
    return;
  }
  // Clearing these flags prepares the next boarding: a leftover passengerSideDecided would skip
  // the start of the run, and a leftover passengerSeated would stop the camera from moving to its
  // view.
  passengerBody = nullptr;
  passengerContact = false;
  passengerSideDecided = false;
  passengerSeated = false;
  if (GameManager* gm = GameManager::instace) gm->EnterPhase(RunPhase::Driving);
  if (carController) carController->canControl = true;
}

void PlayerController::CheckPassengerSide() {
  if (!passengerBody) return;
  // Measured in the taxi's own space, so the result does not depend on its heading: a passenger at
  // x = -1.5 gets view 0 and door 0.
  float x = transform().PointToLocal(passengerBody->Position()).x;
  if (x < 0) {
    camMoveIndex = 0;
    p_EnterPointIndex = 0;
  } else if (x > 0) {
    camMoveIndex = 1;
    p_EnterPointIndex = 1;
  } else {
    camMoveIndex = Random::Range(0, 2);
    p_EnterPointIndex = Random::Range(0, 2);
  }
}

// Keeps a seat free on the side of entry. p_SitPosIndex still holds the previous passenger's seat,
// so finding the entry side's seat there means it is taken. Example: the first passenger sits in
// seat 2 and the second in seat 1; a third entering on the right sends the first to seat 0 and the
// second to seat 2, then takes seat 1.
void PlayerController::CheckPassengerSeats() {
  if (passengersInTaxi == 0) {
    p_SitPosIndex = 2;
  } else if (p_EnterPointIndex == 1) {
    if (p_SitPosIndex == 1)
      MovePassengerSeats(false);
    else
      p_SitPosIndex = 1;
  } else {
    if (p_SitPosIndex == 0)
      MovePassengerSeats(true);
    else
      p_SitPosIndex = 0;
  }
}

void PlayerController::MovePassengerSeats(bool direction) {
  // An index outside either list, or an unset reference, leaves that passenger where it is.
  auto seatBody = [&](size_t passenger, size_t seat) {
    if (passenger >= currentPassengers.size() || seat >= p_SitPoints.size()) return;
    PassengerController* p = currentPassengers[passenger];
    Transform* s = p_SitPoints[seat];
    if (!p || !p->passengerAnim || !s) return;
    Transform& body = p->passengerAnim->transform();
    body.SetParent(s, false);
    body.SetLocalPosition(Vec3::Zero());
  };
  seatBody(0, direction ? 1 : 0);
  seatBody(1, 2);
}

void PlayerController::MoveCamera() {
  if (!driveCamera || camMoveIndex < 0 || camMoveIndex >= static_cast<int>(camPoints.size()) ||
      !camPoints[camMoveIndex])
    return;
  Transform& cam = *driveCamera;
  const Vec3 point = camPoints[camMoveIndex]->LocalPosition();
  // Once the passenger is seated, PassengerSitting brings the camera home, and a second pull from
  // here would work against it.
  if (!passengerSeated) {
    cam.SetLocalPosition(Vec3::Lerp(cam.LocalPosition(), point, camMoveSpeed * Time::DeltaTime()));
    if (Transform* look = LastChild(passengerBody)) cam.LookAt(*look);
  }
  // The flag stays set on purpose: MovePassenger switches to view 2, which can be farther away
  // than 0.7, and the passenger has to keep moving meanwhile.
  if (Vec3::Distance(cam.LocalPosition(), point) < 0.7f) movePassenger = true;
  if (movePassenger) MovePassenger();
}

void PlayerController::MovePassenger() {
  if (!passengerBody) return;
  Transform& body = *passengerBody;
  Transform* door = p_EnterPointIndex < static_cast<int>(p_EnterPoints.size())
                        ? p_EnterPoints[p_EnterPointIndex].get()
                        : nullptr;
  Transform* seat =
      p_SitPosIndex < static_cast<int>(p_SitPoints.size()) ? p_SitPoints[p_SitPosIndex].get() : nullptr;
  // Done once per boarding. With the door as parent, local zero is the door itself, which is the
  // target of the move at the end.
  if (!passengerSideDecided) {
    passengerSideDecided = true;
    camMoveIndex = 2;
    camMoveSpeed = 0.1f;
    if (Animator* a = AnimatorOf(&body)) a->SetTrigger(AnimatorParameters::kRun);
    if (door) body.SetParent(door, true);
  }
  // Setting passengerSeated here also ensures that later frames do not start the sitting routine
  // again.
  if (!passengerSeated && door && Vec3::Distance(body.Position(), door->Position()) < 0.3f) {
    passengerSeated = true;
    if (seat) body.SetParent(seat, true);
    if (Animator* a = AnimatorOf(&body)) {
      a->SetTrigger(AnimatorParameters::kSit);
      a->SetBool(AnimatorParameters::kTaxiNear, false);
    }
    StartRoutine(PassengerSitting());
  }
  // One step serves both legs, since local zero is the door at first and the seat after the change
  // of parent. At p_MoveSpeed 3, a frame of 0.02 s covers at most 0.06 local units.
  body.SetLocalPosition(
      Vec3::MoveTowards(body.LocalPosition(), Vec3::Zero(), p_MoveSpeed * Time::DeltaTime()));
}

Routine PlayerController::PassengerSitting() {
  // A local reference, because the routine spans many frames and the passengerBody member is
  // cleared when the boarding closes.
  Ref<Transform> body = passengerBody;
  float sitTimer = 0;
  while (true) {
    Log::Info("Sitting");
    sitTimer += Time::DeltaTime();
    co_await NextFrame{};
    if (sitTimer >= 1.5f) break;
    float dt = Time::DeltaTime();
    // The body starts turning after 0.1 s and the camera starts returning after 0.2 s. Easing by a
    // fraction per frame only approaches its goal, so the camera's exact pose is set after the
    // loop.
    if (sitTimer > 0.1f && body)
      body->SetLocalRotation(Quat::Slerp(body->LocalRotation(), Quat::Identity(), 2.5f * dt));
    if (sitTimer > 0.2f && driveCamera) {
      driveCamera->SetLocalPosition(
          Vec3::Lerp(driveCamera->LocalPosition(), Vec3::Zero(), camReturnSpeed * dt));
      driveCamera->SetLocalRotation(Quat::Slerp(driveCamera->LocalRotation(), Quat::Identity(), 2.0f * dt));
    }
  }
  if (Animator* a = AnimatorOf(body)) a->SetTrigger(AnimatorParameters::kGo);
  if (SoundManager* sound = SoundManager::ins) sound->PlaySFX(sound->clip_HereWeGo);
  PassengerContacted(false, nullptr);
  if (driveCamera) {
    driveCamera->SetLocalPosition(Vec3::Zero());
    driveCamera->SetLocalRotation(Quat::Identity());
  }
  ResetCamData();
  passengersInTaxi += 1;
  // This must follow the release above: PassengerContacted enters the Driving phase, which would
  // otherwise replace Delivering. With a passengersCount of 2, the first boarding returns to
  // driving and the second starts the deliveries.
  if (currentLevel && passengersInTaxi == currentLevel->passengersCount) DropPassenger();
  Log::Info("ContactEnded");
}

void PlayerController::ResetCamData() {
  movePassenger = false;
  camMoveIndex = 0;
  camMoveSpeed = oldCamMoveSpeed;
}

void PlayerController::DropPassenger() {
  taxiOccupied = true;
  ArrowActivated = true;
  if (GameManager* gm = GameManager::instace) gm->EnterPhase(RunPhase::Delivering);
  // A trophy run has no passenger to deliver, so its countdown is the one owned here; otherwise
  // the passenger at droppingPassengerIndex runs its own.
  if (currentLevel && currentLevel->trophyLevel) {
    StartTimer();
    return;
  }
  if (droppingPassengerIndex < 0 || droppingPassengerIndex >= static_cast<int>(currentPassengers.size())) {
    Log::Error("DropPassenger: no passenger at index " + std::to_string(droppingPassengerIndex));
    return;
  }
  PassengerController* p = currentPassengers[droppingPassengerIndex];
  if (!p) return;
  p->StartTimer();
  if (p->p_DropLocation) p->p_DropLocation->gameObject().SetActive(true);
}

// Aims again on each frame while ArrowActivated is set, so the arrow keeps up with the taxi's
// movement and with a change of droppingPassengerIndex.
void PlayerController::ActiveArrow() {
  if (!Arrow) return;
  Arrow->gameObject().SetActive(true);
  DropLocation* zone = nullptr;
  if (currentLevel && currentLevel->trophyLevel) {
    if (!currentLevel->dropLocations.empty()) zone = currentLevel->dropLocations[0];
  } else if (droppingPassengerIndex >= 0 &&
             droppingPassengerIndex < static_cast<int>(currentPassengers.size())) {
    if (PassengerController* p = currentPassengers[droppingPassengerIndex]) zone = p->p_DropLocation;
  }
  if (zone) Arrow->LookAt(zone->transform().Position());
}

void PlayerController::ClearArrowData() {
  ArrowActivated = false;
  if (Arrow) Arrow->gameObject().SetActive(false);
}

// Effects follow the speed frame by frame: at exactly 70 they are off, just above it they are on.
void PlayerController::TrophyLevelControl() {
  bool fast = carController && carController->Speed() > 70.0f;
  if (moneyParticles) moneyParticles->SetActive(fast);
  if (briefcaseAnim) briefcaseAnim->SetEnabled(fast);
}

void PlayerController::StartTimer() {
  // The ring is the image on the widget's child 1.
  Image* filler = nullptr;
  if (gameplayUiManager && gameplayUiManager->timer_img) {
    Transform& widget = gameplayUiManager->timer_img->transform();
    if (widget.ChildCount() > 1) filler = widget.Child(1)->gameObject().Get<Image>();
  }
  // The ride time is a multiple of ten seconds: a draw of 5 gives 50 s, a draw of 6 gives 60 s.
  // Without a ring image the countdown still runs.
  trophyTimer_.StartTimer(10.0f * static_cast<float>(Random::Range(5, 7)), filler);
}

void PlayerController::UpdateTimer() {
  // The timer returns true in a single frame per countdown, so the failure is reported once.
  if (!trophyTimer_.UpdateTimer()) return;
  if (gameplayUiManager) gameplayUiManager->LevelEnded(false, 0);
  if (GameManager* gm = GameManager::instace) gm->QuestFail();
  Log::Info("Level Failed");
}

void PlayerController::DisplayTime(float timeToDisplay) {
  trophyTimer_.DisplayTime(timeToDisplay);
}

void PlayerController::StopTimer() {
  trophyTimer_.StopTimer();
}

void PlayerController::TrophyLevelDeactive() {
  if (carController) carController->canControl = false;
  // With policeChase left set, TrophyLevelControl would switch the effects back on in the next
  // fast frame.
  policeChase = false;
  if (briefcaseAnim) briefcaseAnim->SetEnabled(false);
  if (moneyParticles) moneyParticles->SetActive(false);
  StopTimer();
  ClearArrowData();
}

void PlayerController::SetNewCamPoint() {
  camMoveIndex = 2;
  camMoveSpeed = 0.1f;
}

void PlayerController::OnCollisionBegan(const Collision& collision) {
  GameObject* other = collision.otherObject;
  if (!other || !other->HasTag(GameTags::kObstacle)) return;
  if (!carController || carController->Speed() <= 80.0f) return;
  Rigidbody* body = collision.otherBody ? collision.otherBody : other->Get<Rigidbody>();
  if (!body) return;

  // A kinematic body does not react to impulses, so it has to become dynamic before the push
  // below.
  body->SetKinematic(false);
  if (hitSpark) {
    Vec3 at = collision.contacts.empty() ? other->transform().Position() : collision.contacts[0].point;
    hitSpark->transform().SetPositionAndRotation(at, Quat::Identity());
    hitSpark->gameObject().SetActive(true);
    hitSpark->Play();
  }
  // The direction has unit length, so the push has the strength forceStrength however far apart
  // the two centres are.
  Vec3 dir = (other->transform().Position() - transform().Position()).Normalized();
  body->AddImpulse(dir * forceStrength);
  if (camShake) StartRoutine(camShake->Shake(0.1f, 0.2f));
  bool trophy = currentLevel && currentLevel->trophyLevel;
  // Only a passenger being delivered panics; a trophy run carries none.
  if (taxiOccupied && !trophy && droppingPassengerIndex >= 0 &&
      droppingPassengerIndex < static_cast<int>(currentPassengers.size()))
    if (PassengerController* p = currentPassengers[droppingPassengerIndex])
      if (p->passengerAnim) p->passengerAnim->SetTrigger(AnimatorParameters::kPanic);
  Log::Info("Hitted");
}

}  // namespace ff
