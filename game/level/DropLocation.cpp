/*
 * Ends the taxi's stay in a drop-off zone. Each trigger-stay callback passes a chain of guards
 * (zone unused, player's car, references found, taxi occupied, nearly standing). The first
 * callback to pass them all latches the zone, takes control from the driver and either completes a
 * trophy level or starts the assigned passenger's exit.
 */
#include "game/level/DropLocation.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/core/GameTags.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "game/level/Quest.h"
#include "platform/vehicle/CarController.h"

namespace ff {

void DropLocation::OnStarted() {
  TakeFromScene();
  Transform& t = transform();
  if (t.ChildCount() > 0) dropWalkPos = t.Child(0);
  if (t.ChildCount() > 1) zoneParticle = &t.Child(1)->gameObject();
  if (t.ChildCount() < 2)
    Log::Warning("Drop-off zone \"" + gameObject().Name() +
                 "\" needs a walk target and a marker as its first two children");
}

void DropLocation::TakeFromScene() {
  GameManager* gm = GameManager::instace;
  if (!gm) return;
  if (gm->currentPlayer) {
    GameObject& car = gm->currentPlayer->gameObject();
    playerCarController = car.Get<CarController>();
    playerController = car.Get<PlayerController>();
  }
  currentLevel = gm->CurrentLevel();
}

void DropLocation::OnTriggerStays(Collider& other) {
  if (locationReached) return;
  if (!other.transform().Root().gameObject().HasTag(GameTags::kPlayer)) return;
  // OnStarted may have run before GameManager had set currentPlayer, so the lookup is repeated
  // here until both components are found.
  if (!playerController || !playerCarController) TakeFromScene();
  if (!playerController || !playerCarController) return;
  if (!playerController->taxiOccupied) return;
  if (playerCarController->Speed() > kStandingSpeed) return;

  // Latched before any of the calls below: stay callbacks repeat while the car stands here, and
  // each further one would complete the level or start the exit again.
  locationReached = true;
  playerCarController->canControl = false;
  if (currentLevel && currentLevel->trophyLevel) {
    playerController->TrophyLevelDeactive();
    if (GameManager::instace) GameManager::instace->QuestComplete();
    Log::Info("Trophy Level Complete");
  } else if (currentPassengerController) {
    currentPassengerController->PassengerExit();
  } else {
    Log::Warning("Drop-off zone \"" + gameObject().Name() + "\" was reached with no passenger assigned");
  }
  playerController->ClearArrowData();
  Log::Info("Location Reached");
}

}  // namespace ff
