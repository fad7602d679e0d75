/*
 * Exercises the level overlay's fade image and the coins that fly to the counter and pay into the
 * balance. Each test builds the level scene, steps the engine by simulated seconds or frames, then
 * reads opacity, scale, labels or GlobalData::Coins. Several tests stop the clock with
 * Time::SetScale(0) to show which steps wait for game time and which run on regardless.
 */
#include "engine/ui/Image.h"
#include "game/level_ui/CoinMover.h"
#include "game/level_ui/Gameplay_Ui_Manager.h"
#include "tests/game/level/LevelFixture.h"

namespace ff::test {
namespace {

class Overlay : public LevelFixture {
 protected:
  Gameplay_Ui_Manager* overlay = nullptr;
  Image* fade = nullptr;

  // The overlay is wired after Load and before the test's first step, so the fade's timing counts
  // from that step. Seconds is created before Filler, which puts Filler at child index 1.
  void LoadWithOverlay() {
    Load();
    GameObject* o = GameObject::Create("Overlay");
    overlay = o->Add<Gameplay_Ui_Manager>();
    fade = GameObject::Create("Fade", &o->transform())->Add<Image>();
    fade->SetOpacity(0);
    overlay->fadeImg = fade;
    GameObject* timer = GameObject::Create("Timer", &o->transform());
    overlay->timer_img = timer->Add<Image>();
    GameObject::Create("Seconds", &timer->transform())->Add<Label>();
    GameObject::Create("Filler", &timer->transform())->Add<Image>();
  }

  // A coin as CoinCollect makes it, under the driving controls (shown, as they are while driving).
  CoinMover* SpawnCoin(float destroyTime) {
    // Controls start hidden, and a coin under hidden controls neither flies nor pays, so they are
    // shown first.
    Manager().EnableEnemies();
    GameObject* coin = GameObject::Create("Coin", &Ui().mainControls->transform());
    coin->transform().SetLocalScale({0.2f, 0.2f, 1});
    auto* m = coin->Add<CoinMover>();
    m->speed = 4;
    m->destroyTime = destroyTime;
    return m;
  }
};

TEST_F(Overlay, FadeCoversWithinAFifthHoldsAndUncoversByOneSecond) {
  LoadWithOverlay();
  // 0.1 s falls inside the fade-in, hence the loose bounds; the next step ends at 0.25 s, when the
  // cover is full.
  engine.RunSeconds(0.1f);
  EXPECT_GT(fade->Opacity(), 0.2f);
  EXPECT_LT(fade->Opacity(), 0.9f);
  engine.RunSeconds(0.15f);
  EXPECT_FLOAT_EQ(fade->Opacity(), 1);
  engine.RunSeconds(0.2f);  // 0.45 s
  EXPECT_FLOAT_EQ(fade->Opacity(), 1);
  engine.RunSeconds(0.6f);  // 1.05 s
  EXPECT_FLOAT_EQ(fade->Opacity(), 0);
}

TEST_F(Overlay, PauseKeepsTheScreenCoveredUntilTheRestOfTheWaitHasRun) {
  LoadWithOverlay();
  // The screen is covered here and about 0.2 s of the wait is left. Three seconds at scale 0 use
  // none of it; 0.15 s more stays covered, and 0.35 s reaches the fade-out.
  engine.RunSeconds(0.3f);
  Time::SetScale(0);
  engine.RunSeconds(3);
  EXPECT_FLOAT_EQ(fade->Opacity(), 1);
  Time::SetScale(1);
  engine.RunSeconds(0.15f);
  EXPECT_FLOAT_EQ(fade->Opacity(), 1) << "fade-out began before 0.2 s of game time";
  engine.RunSeconds(0.2f);
  EXPECT_LT(fade->Opacity(), 1);
  engine.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(fade->Opacity(), 0);
}

TEST_F(Overlay, FadeOutItselfIgnoresTheTimeScale) {
  LoadWithOverlay();
  engine.RunSeconds(0.55f);  // the fade-out has begun
  Time::SetScale(0);
  // 0.55 s plus 0.6 s passes the one-second end although game time stands still.
  engine.RunSeconds(0.6f);
  EXPECT_FLOAT_EQ(fade->Opacity(), 0);
}

TEST_F(Overlay, TimerFillerIsChildOne) {
  LoadWithOverlay();
  engine.RunFrames(1);
  ASSERT_TRUE(overlay->timerFiller_img);
  EXPECT_EQ(overlay->timerFiller_img->gameObject().Name(), "Filler");
}

TEST_F(Overlay, LevelEndedPaysTheScoreWhateverTheOutcome) {
  LoadWithOverlay();
  LogCapture log;
  // 10 + 7 + 200 = 217, so the lost level's score is paid like the won one's.
  GlobalData::Coins = 10;
  overlay->LevelEnded(false, 7);
  overlay->LevelEnded(true, 200);
  EXPECT_EQ(GlobalData::Coins.Get(), 217);
  EXPECT_EQ(log.Count("Score : 7"), 1);
  EXPECT_EQ(log.Count("Score : 200"), 1);
}

TEST_F(Overlay, TwoCoinsBothPayOnceEach) {
  Load();
  SpawnCoin(0.4f);
  SpawnCoin(0.4f);
  engine.RunSeconds(2);
  EXPECT_EQ(GlobalData::Coins.Get(), 40);
  EXPECT_EQ(Ui().gameCoinsTxt->Text(), "earned $40");
  EXPECT_TRUE(engine.FindAll<CoinMover>(true).empty());
}

TEST_F(Overlay, CoinWithNoFlightTimePaysInItsFirstFrame) {
  Load();
  SpawnCoin(0);
  engine.RunFrames(1);
  EXPECT_EQ(GlobalData::Coins.Get(), 20);
  engine.RunFrames(5);
  EXPECT_EQ(GlobalData::Coins.Get(), 20);
}

TEST_F(Overlay, CoinFlightStopsWhilePaused) {
  Load();
  CoinMover* coin = SpawnCoin(0.3f);
  // Two frames let the flight begin without reaching its end, so the pause alone must keep the
  // coin unpaid below.
  engine.RunFrames(2);
  Time::SetScale(0);
  Vec3 scale = coin->transform().LocalScale();
  engine.RunSeconds(1);
  EXPECT_EQ(GlobalData::Coins.Get(), 0);
  EXPECT_EQ(coin->transform().LocalScale(), scale);
  Time::SetScale(1);
  engine.RunSeconds(0.5f);
  EXPECT_EQ(GlobalData::Coins.Get(), 20);
}

TEST_F(Overlay, CoinGrowsAndApproachesTheCounter) {
  Load();
  Ui().coinTarget->SetPosition({100, 50, 0});
  CoinMover* coin = SpawnCoin(5);
  engine.RunSeconds(0.5f);
  Vec3 p = coin->transform().Position();
  EXPECT_GT(p.x, 50);
  EXPECT_LT(p.x, 100);
  EXPECT_GT(coin->transform().LocalScale().x, 0.6f);
}

TEST_F(Overlay, CoinInABonusLevelAlsoCountsTen) {
  levels[0] = {.bonus = true, .bonusTotal = 100};
  Load();
  // The landed coin adds 20 to the balance but 10 to the bonus count.
  SpawnCoin(0.1f);
  engine.RunSeconds(0.5f);
  EXPECT_EQ(GlobalData::Coins.Get(), 20);
  EXPECT_EQ(Ui().bonusCurrentCoins, 10);
  EXPECT_EQ(Ui().bonusCurrentCoinsText->Text(), "10/100");
}

TEST_F(Overlay, CoinInANormalLevelDoesNotCount) {
  Load();
  SpawnCoin(0.1f);
  engine.RunSeconds(0.5f);
  EXPECT_EQ(GlobalData::Coins.Get(), 20);
  EXPECT_EQ(Ui().bonusCurrentCoins, 0);
}

}  // namespace
}  // namespace ff::test
