#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/level/RunPhase.h"

namespace ff {

class Level;
class Quest;

// Runs one level from the creation of the level scene until it is left: picks the level and the vehicle,
// creates both, and owns completion, failure, pause, resume, home and next.
//
// A run ends once: after the first QuestComplete or QuestFail, later ending calls (more bonus coins, a police
// hit after a trophy completion, a ride timer after a failure) are ignored with a log line.
class GameManager : public Component {
  FF_COMPONENT(GameManager)
 public:
  // Registers the operations callable by name (automation, screen bindings) from the start.
  GameManager();

  static inline Ref<GameManager> instace;

  Ref<Quest> currentQuest;
  Ref<Transform> currentPlayer;
  // Vehicle templates in garage order.
  std::vector<Template> players;
  int gameCoins = 0;
  int silverCoins = 0;
  int xp = 0;
  bool isTestLevel = false;
  int testId = 0;
  bool isTestPlayer = false;
  int testPlayer = 0;

  // The build index of the menu scene that Home loads.
  static constexpr int kMenuScene = 1;
  static constexpr const char* kLevelPrefix = "Levels/Level";

  void QuestComplete();
  void QuestFail();
  // byPlayer false: the window paused the level (it lost the focus or went out of sight), which asks for no
  // interstitial; the pause banners and the pause panel are the same.
  void QuestPause(bool byPlayer = true);
  void QuestResume();
  void Home();
  void Next();
  void EnableEnemies();

  void Init();
  void GetQuestId();
  void LoadQuest();
  void LoadPlayer();

  int QuestId() const { return questId; }
  // The number of the level this run plays: QuestId(), or 0 when that level could not be loaded and the
  // first level stands in; -1 when no level loaded.
  int PlayedLevel() const { return playedLevel_; }
  // The Level component of the current level object, or null.
  Level* CurrentLevel() const;
  // Where the run stands: Instruction until EnableEnemies, then Driving, Boarding and Delivering as the
  // taxi picks passengers up and delivers them, and Ended for good after the first QuestComplete or
  // QuestFail.
  RunPhase Phase() const { return phase_; }
  bool RunEnded() const { return phase_ == RunPhase::Ended; }
  // The taxi has a passenger boarding or one (or the briefcase) on the way to its zone.
  bool TaxiBusy() const { return phase_ == RunPhase::Boarding || phase_ == RunPhase::Delivering; }
  // Moves the run to `next` (the taxi at boarding and delivery, a passenger at the last drop). Ended is
  // final: a run that has ended stays so. Ended itself is entered through QuestComplete or QuestFail.
  void EnterPhase(RunPhase next);

  // The stored level number after a completion: plus 1 up to 17, then back to 6.
  static int NextLevelNumber(int current);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  bool EndRun(const char* what);
  int questId = 0;
  int playedLevel_ = -1;
  RunPhase phase_ = RunPhase::Instruction;
};

}  // namespace ff
