/*
 * Sets up the scene once, at creation: it chooses a vehicle and a level by index, spawns each one
 * whose index is in its list, then activates the level found on its first child. An index outside
 * a list is logged and that spawn is skipped.
 */
#include "game/level/LevelsManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Prefs.h"
#include "game/level/Level.h"

namespace ff {

namespace {

// The entry at index, or null with a log line naming the list.
const Template* Entry(const std::vector<Template>& list, int index, const char* what) {
  if (index >= 0 && index < static_cast<int>(list.size())) return &list[index];
  Log::Error("LevelsManager: no " + std::string(what) + " at index " + std::to_string(index) +
             " (the list has " + std::to_string(list.size()) + ")");
  return nullptr;
}

}  // namespace

void LevelsManager::OnCreated() {
  Engine& engine = gameObject().engine();
  // Test numbers count from 1 and stored ones from 0, so playerId 1 and a stored 0 both pick the
  // first entry.
  const int player = playerTest ? playerId - 1 : Prefs::Current().GetInt(kPlayerKey, 0);
  if (const Template* t = Entry(Players, player, "vehicle")) engine.Spawn(*t);

  const int level = levelTest ? levelId - 1 : Prefs::Current().GetInt(kLevelKey, 0);
  if (const Template* t = Entry(Levels, level, "level")) engine.Spawn(*t, &transform());
  // The level is read from the first child rather than from the spawn's result, so a level already
  // placed there is found even when nothing was spawned.
  Transform* first = transform().Child(0);
  currentLevel = first ? first->gameObject().Get<Level>() : nullptr;
  if (currentLevel)
    currentLevel->gameObject().SetActive(true);
  else
    Log::Error("LevelsManager: its first child holds no level");
}

}  // namespace ff
