#include "game/level/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/storage/PreferenceTransaction.h"
#include "engine/storage/Prefs.h"
#include "game/core/GlobalData.h"
#include "game/core/Settings.h"
#include "game/level/Level.h"
#include "game/level/Quest.h"
#include "game/level_ui/UIManager.h"
#include "game/services/AdsManager_new.h"
#include "game/services/GA_Analytics.h"
#include "platform/vehicle/CarController.h"

namespace ff {

// For example 5 gives 6 and 16 gives 17, while 17 or more gives 6, so a player who has finished
// them all keeps cycling through levels 6 to 17.
int GameManager::NextLevelNumber(int current) {
  return current <= 16 ? current + 1 : 6;
}

GameManager::GameManager() {
  RegisterOperation("QuestComplete", [this] { QuestComplete(); });
  RegisterOperation("QuestFail", [this] { QuestFail(); });
  RegisterOperation("QuestPause", [this] { QuestPause(); });
  RegisterOperation("QuestResume", [this] { QuestResume(); });
  RegisterOperation("Home", [this] { Home(); });
  RegisterOperation("Next", [this] { Next(); });
  RegisterOperation("EnableEnemies", [this] { EnableEnemies(); });
}

void GameManager::OnCreated() {
  // The first manager keeps the slot; a second one created while it lives does not replace it.
  if (!instace) instace = this;
  // Clears a medium rectangle left over from the previous scene. It is done here, before the level object
  // exists, so it always comes before the instruction panel shows its own banners when the level starts
  // (the level object's components start before this one, as they are made while it is being created).
  if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::MediumRectangle);
  Init();
}

void GameManager::OnDestroyed() {
  // Only the registered instance clears the slot, so destroying another manager leaves the active
  // one reachable.
  if (instace.get() == this) instace.reset();
}

Level* GameManager::CurrentLevel() const {
  // Level is looked up on the Quest's own object, so the result is null both without a quest and
  // when that object has no Level.
  return currentQuest ? currentQuest->gameObject().Get<Level>() : nullptr;
}

void GameManager::Init() {
  // The order matters: LoadQuest builds its path from questId, and LoadPlayer reads the start pose
  // through currentQuest, which LoadQuest sets.
  GetQuestId();
  LoadQuest();
  LoadPlayer();
}

void GameManager::GetQuestId() {
  questId = isTestLevel ? testId : GlobalData::UnlockedLevels.Get();
  Log::Info("Level Id: " + std::to_string(questId));
}

void GameManager::LoadQuest() {
  Engine& engine = gameObject().engine();
  std::string path = kLevelPrefix + std::to_string(questId);
  GameObject* level = engine.HasTemplate(path) ? engine.Spawn(path) : nullptr;
  // Records what is really being played, which can differ from questId: -1 here may still become 0
  // if the fallback below spawns.
  playedLevel_ = level ? questId : -1;
  if (!level) {
    // An unknown number (the menu's test mode stores 20) or a rejected level file: play the first level for
    // this run and leave the stored number alone; completing still advances it by the usual rule.
    Log::Error("Level resource \"" + path + "\" is missing or was rejected; playing \"" + kLevelPrefix +
               "0\" instead");
    std::string fallback = std::string(kLevelPrefix) + "0";
    // When the failed level was already number 0 there is nothing else to fall back on, so it is
    // not tried a second time.
    if (path != fallback && engine.HasTemplate(fallback)) level = engine.Spawn(fallback);
    if (level) playedLevel_ = 0;
  }
  if (!level) {
    Log::Error("No level could be loaded; the run has nothing to play");
    return;
  }
  currentQuest = level->Get<Quest>();
  if (!currentQuest) Log::Error("Level object \"" + level->Name() + "\" has no Quest on its root");
  if (!isTestLevel && GA_Analytics::ins) GA_Analytics::ins->LevelStart(GlobalData::QuestId_Global);
}

void GameManager::LoadPlayer() {
  int id = isTestPlayer ? testPlayer : GlobalData::PlayerID.Get();
  Engine& engine = gameObject().engine();
  // The range test comes before players[i], so a negative or too large stored identifier never
  // indexes the list.
  auto usable = [&](int i) {
    return i >= 0 && i < static_cast<int>(players.size()) && engine.HasTemplate(players[i].path);
  };
  if (!usable(id)) {
    // A vehicle identifier beyond the list or a template that does not exist: drive the first vehicle this
    // run.
    Log::Error("Vehicle " + std::to_string(id) + " has no template; using vehicle 0 instead");
    id = 0;
    if (!usable(id)) {
      Log::Error("No vehicle template could be loaded; the run has no vehicle");
      return;
    }
  }
  Vec3 pos;
  Quat rot;
  // Without a Level or a start position the car spawns at the default pose. Level::SetPlayer
  // applies the same start pose again when the level starts.
  if (Level* lv = CurrentLevel(); lv && lv->startPosition) {
    pos = lv->startPosition->Position();
    rot = lv->startPosition->Rotation();
  }
  GameObject* car = engine.Spawn(players[id].path, pos, rot);
  if (!car) return;
  currentPlayer = &car->transform();
  if (auto* cc = car->Get<CarController>())
    cc->SetSteeringSensitivity(Settings::SteeringFactor(GlobalData::sensitivity));
}

void GameManager::EnterPhase(RunPhase next) {
  if (phase_ == RunPhase::Ended || next == RunPhase::Ended) return;
  phase_ = next;
}

bool GameManager::EndRun(const char* what) {
  if (phase_ == RunPhase::Ended) {
    Log::Info(std::string(what) + " ignored: the run has already ended");
    return false;
  }
  phase_ = RunPhase::Ended;
  return true;
}

void GameManager::QuestComplete() {
  if (!EndRun("QuestComplete")) return;
  if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::SimpleBanner);
  // The level's end is stored whole or not at all: progress, streaks, counters and every coin it pays,
  // including the coins still flying when it ends.
  PreferenceTransaction levelEnd(Prefs::Current());
  int unlocked = GlobalData::UnlockedLevels;
  if (unlocked <= 16) {
    GlobalData::UnlockedLevels = unlocked + 1;
    Log::Info("Level Unlocked : " + std::to_string(unlocked + 1));
  } else {
    GlobalData::UnlockedLevels = 6;
  }
  const int highest = std::max({GlobalData::HighestLevel.Get(), unlocked, GlobalData::UnlockedLevels.Get()});
  if (highest != GlobalData::HighestLevel.Get()) GlobalData::HighestLevel = highest;
  GlobalData::QuestId_Global += 1;
  GlobalData::WinStreak_Global += 1;
  GlobalData::WinStreak_Local += 1;
  if (!isTestLevel && GA_Analytics::ins) GA_Analytics::ins->LevelUp(GlobalData::QuestId_Global);
  silverCoins += 100;
  xp += 10;
  int golden = Random::Range(900, 1200);
  int silver = Random::Range(200, 400);
  if (UIManager::instance) {
    UIManager::instance->SetTextsOnQuestComplete(gameCoins + golden, silverCoins + silver, xp);
    UIManager::instance->PreQuestComplete();
  } else {
    Log::Error("QuestComplete: no UIManager in the scene");
  }
  levelEnd.Commit();
}

void GameManager::QuestFail() {
  if (!EndRun("QuestFail")) return;
  if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::SimpleBanner);
  if (!isTestLevel && GA_Analytics::ins) GA_Analytics::ins->LevelFailed(GlobalData::QuestId_Global);
  PreferenceTransaction levelEnd(Prefs::Current());
  GlobalData::WinStreak_Global = 0;
  if (UIManager::instance)
    UIManager::instance->PreQuestFail();
  else
    Log::Error("QuestFail: no UIManager in the scene");
  levelEnd.Commit();
}

void GameManager::QuestPause(bool byPlayer) {
  if (AdsManager_new::ins) {
    if (byPlayer) AdsManager_new::ins->ShowInterstitial();
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::TopRight);
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(AdSize::MediumRectangle, AdPosition::BottomLeft);
  }
  Time::SetScale(0);
  if (UIManager::instance) UIManager::instance->OnQuestPause();
}

void GameManager::QuestResume() {
  if (AdsManager_new::ins) {
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::TopRight);
    AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::MediumRectangle);
  }
  Time::SetScale(1);
  if (UIManager::instance) UIManager::instance->OnQuestResume();
}

void GameManager::Home() {
  if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::MediumRectangle);
  // Coins collected before the player left still pay; the level is left, not finished.
  if (UIManager::instance) UIManager::instance->LandFlyingCoins(false);
  gameObject().engine().LoadScene(kMenuScene);
}

void GameManager::Next() {
  if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::MediumRectangle);
  Time::SetScale(1);
  Engine& engine = gameObject().engine();
  // Reloading the active scene is enough to advance: the new scene's manager reads UnlockedLevels
  // afresh, which QuestComplete has already moved on.
  engine.LoadScene(engine.ActiveSceneName());
}

void GameManager::EnableEnemies() {
  if (phase_ == RunPhase::Instruction) phase_ = RunPhase::Driving;
  if (currentQuest) currentQuest->ActivateEnemeies();
  if (UIManager::instance) UIManager::instance->EnableControls(true);
  if (AdsManager_new::ins) {
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(AdSize::SimpleBanner, AdPosition::TopRight);
    AdsManager_new::ins->HideSimpleOrMedRecBanner(AdSize::MediumRectangle);
  }
}

}  // namespace ff
