/*
 * Prepares a spawned level and hands out its drop-off zones. At start it puts the player's car on
 * the start pose, collects the zones from their container, and compares their number with the
 * passengers found in the scene. Passengers later draw indexes into dropLocations through
 * UniqueRandomInt, which remembers each one it has given.
 */
#include "game/level/Level.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "game/level/DropLocation.h"
#include "game/level/GameManager.h"
#include "game/level/PassengerController.h"

namespace ff {

void Level::OnStarted() {
  RegisterOperation("ActivateAI", [this] { ActivateAI(); });
  SetPlayer();
  // Must come before the checks below, which read the size of dropLocations. With 3 passengers and
  // 2 zones an error is logged here, and the third pick-up draws -1.
  GetLocations();
  passengersCount = static_cast<int>(gameObject().engine().FindAll<PassengerController>().size());
  if (!trophyLevel && passengersCount > static_cast<int>(dropLocations.size()))
    Log::Error("Level \"" + gameObject().Name() + "\": " + std::to_string(passengersCount) +
               " passengers but only " + std::to_string(dropLocations.size()) +
               " drop-off zones; the extra passengers get no zone");
  if (trophyLevel && dropLocations.empty())
    Log::Error("Level \"" + gameObject().Name() + "\": a trophy level needs at least one drop-off zone");
}

void Level::SetPlayer() {
  if (!GameManager::instace || !GameManager::instace->currentPlayer) return;
  player = &GameManager::instace->currentPlayer->gameObject();
  if (startPosition)
    player->transform().SetPositionAndRotation(startPosition->Position(), startPosition->Rotation());
  Vec3 p = player->transform().Position();
  char at[96];
  std::snprintf(at, sizeof at, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  Log::Info(player->Name() + "'s Location Set " + at);
}

void Level::GetLocations() {
  if (!dropLocationsContainer) return;
  auto children = dropLocationsContainer->Children();
  for (Transform* child : children) {
    DropLocation* zone = child->gameObject().Get<DropLocation>();
    if (!zone) {
      Log::Warning("Level \"" + gameObject().Name() + "\": zone \"" + child->gameObject().Name() +
                   "\" has no DropLocation and is skipped");
      // A skipped child takes no index, so positions in dropLocations can differ from child
      // positions in the container.
      continue;
    }
    dropLocations.push_back(zone);
    // Ordinary zones start hidden; in a trophy level they stay active, as no pick-up assigns them.
    if (!trophyLevel) child->gameObject().SetActive(false);
    Log::Info("Locations Loaded");
  }
}

int Level::UniqueRandomInt(int min, int max) {
  // Counting first guarantees that the redraw loop below can end. For [0, 3) with 0 and 2 used,
  // one value is free and the loop redraws until it gets 1.
  int free = 0;
  for (int v = min; v < max; ++v)
    if (std::find(usedValues.begin(), usedValues.end(), v) == usedValues.end()) ++free;
  if (free == 0) {
    Log::Error("Level \"" + gameObject().Name() + "\": no unused index left in [" + std::to_string(min) +
               ", " + std::to_string(max) + ")");
    return -1;
  }
  int value;
  do {
    value = Random::Range(min, max);
  } while (std::find(usedValues.begin(), usedValues.end(), value) != usedValues.end());
  usedValues.push_back(value);
  Log::Info("Unique Random Val: " + std::to_string(value));
  return value;
}

void Level::ActivateAI() {
  if (policeAIContainer) policeAIContainer->gameObject().SetActive(true);
}

DropLocation* Level::FirstLocation() const {
  return dropLocations.empty() ? nullptr : dropLocations.front().get();
}

}  // namespace ff
