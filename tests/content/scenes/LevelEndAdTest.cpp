/*
 * Ends a level by completing or failing it, then measures how long the result panel takes to open,
 * with no ad manager first and with an interstitial over the screen after that. One engine serves
 * the four cases in turn, and nothing here removes an ad manager once Drive has spawned it, so the
 * cases without ads have to come first. The preferences, ad services and app-state notifier are
 * shared by the whole process, which is why SetUp resets them before the engine gets its scenes.
 */
#include <gtest/gtest.h>

#include "content/common/ContentData.h"
#include "content/scenes/AdsSetup.h"
#include "content/scenes/SceneCatalog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/level/GameManager.h"
#include "game/level_ui/UIManager.h"
#include "game/services/AdsManager_new.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/LocalAdService.h"
#include "platform/ads/PrimetAds.h"
#include "platform/ads/SecnetAds.h"

namespace ff {
namespace {

// The shipped level scene ending, with and without a full-screen ad in front of its result fade.
class LevelEndAd : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseInMemory();
    LocalAdService::Get().Reset();
    PrimetAds::Reset();
    SecnetAds::Reset();
    AppStateNotifier::Reset();
    engine.AddSystem(std::make_unique<Input>());
    SceneCatalog::RegisterAll(engine);
  }
  void TearDown() override {
    AdsSetup::SetTestUnits(false);
    LocalAdService::Get().Reset();
    AppStateNotifier::Reset();
    Prefs::Use(nullptr);
  }
  // A level under way, with the ad manager (test units, so the interstitial fills) or without.
  void Drive(bool ads) {
    // A manager left by an earlier case is used again. Test units go on before the spawn, and one
    // frame runs before the level loads.
    if (ads && !AdsManager_new::ins) {
      AdsSetup::SetTestUnits(true);
      ASSERT_NE(AdsSetup::Spawn(engine, ContentData::Path("ads.json")), nullptr);
      engine.RunFrames(1);
    }
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    engine.RunSeconds(1);
    GameManager::instace->EnableEnemies();
    engine.RunFrames(2);
  }
  // Seconds of play until the panel opens (a minute at most).
  float SecondsUntil(const Ref<GameObject>& panel) {
    // Counts 1/60 s for each frame, so a panel that opens after 72 frames gives about 1.2. A panel
    // that stays shut ends the loop near 60, which fails both callers' bounds instead of hanging
    // the test.
    float waited = 0;
    while (waited < 60 && !(panel && panel->IsActiveSelf())) {
      engine.RunFrames(1);
      waited += 1.0f / 60;
    }
    return waited;
  }

  Engine engine;
};

TEST_F(LevelEndAd, TheResultCardFollowsAFullScreenAdAtOnceAndTheFadeOtherwise) {
  struct Case {
    const char* name;
    bool ads;
    bool complete;
  } cases[] = {{"completed, no ad", false, true},
               {"failed, no ad", false, false},
               {"completed after an interstitial", true, true},
               {"failed after an interstitial", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive(c.ads);
    if (c.complete)
      GameManager::instace->QuestComplete();
    else
      GameManager::instace->QuestFail();
    UIManager& ui = *UIManager::instance;
    const Ref<GameObject> result = c.complete ? ui.questCompletePanel : ui.questFailPanel;
    LocalAdService& service = LocalAdService::Get();
    if (c.ads) {
      ASSERT_NE(service.FullScreen(), nullptr) << "the level end's interstitial";
      // Four seconds is well past the 1.2 s fade, so a panel that ignored the ad would be open by
      // now.
      engine.RunSeconds(4);
      EXPECT_FALSE(result->IsActiveSelf()) << "under the ad";
      for (AudioSource* sound : engine.FindAll<AudioSource>(true))
        EXPECT_FALSE(sound->IsPlaying() && !sound->IsPaused())
            << sound->gameObject().Path() << " plays under the ad";
      ASSERT_TRUE(service.CloseFullScreen());
      // Three frames, 0.05 s, leave no room for the 1.2 s fade to run after the ad closes.
      EXPECT_LE(SecondsUntil(result), 3.0f / 60);
    } else {
      EXPECT_NEAR(SecondsUntil(result), 1.2f, 0.05f) << "the fade of the data file";
    }
  }
}

}  // namespace
}  // namespace ff
