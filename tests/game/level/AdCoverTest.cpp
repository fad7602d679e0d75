/*
 * Boards a passenger so that the ride timer runs, covers the level with a test interstitial and
 * compares the timer ring's fill before and after the ad closes. Boarding comes first because
 * level time stands still once the ad is up. The ad service and the time scale outlive a single
 * test, so teardown resets both before the scene goes.
 */
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/LocalAdService.h"
#include "platform/ads/PrimetAds.h"
#include "tests/game/level/TaxiScene.h"

namespace ff::test {
namespace {

// The level under a full-screen ad: its time stands still and runs on when the ad closes.
class AdCover : public TaxiScene {
 protected:
  void TearDown() override {
    LocalAdService::Get().Reset();
    Time::SetScale(1);
    TaxiScene::TearDown();
  }
  // The fixture keeps the ad, so the returned reference holds until the next call replaces it.
  InterstitialAd& CoverWithAnInterstitial() {
    LocalAdService& ads = LocalAdService::Get();
    ads.Reset();
    LocalAdSettings s;
    s.latencySeconds = 0;
    s.closeDelaySeconds = 1;
    ads.Configure(s);
    ads.Attach(engine);
    ad_ = std::make_unique<InterstitialAd>(PrimetAds::kTestInterstitial);
    ad_->LoadAd({});
    ads.Settle();
    engine.RunFrames(1);
    ad_->Show();
    return *ad_;
  }
  std::unique_ptr<InterstitialAd> ad_;
};

TEST_F(AdCover, TheRideTimerDoesNotRunWhileAnInterstitialCoversTheLevel) {
  plan.passengers = {Vec3(0, 0, 20)};
  plan.zones = {Vec3(120, 0, 0)};
  Load();
  PassengerController& p = *Passengers()[0];
  ASSERT_TRUE(Board(p));
  engine.RunSeconds(1);
  ASSERT_TRUE(p.TimerIsRunning());
  CoverWithAnInterstitial();
  engine.RunFrames(1);  // the ring shows what the timer held when the ad came up
  float before = RingFill();
  Vec3 taxiAt = Taxi().transform().Position();
  // Three seconds outlast the one-second close delay, so the close request below is expected to
  // succeed.
  engine.RunSeconds(3);
  EXPECT_FLOAT_EQ(RingFill(), before);
  EXPECT_LT((Taxi().transform().Position() - taxiAt).Length(), 1e-4f);
  ASSERT_TRUE(LocalAdService::Get().CloseFullScreen());
  engine.RunSeconds(1);
  EXPECT_LT(RingFill(), before);
}

TEST_F(AdCover, APauseMadeUnderTheAdIsKeptWhenItCloses) {
  plan.passengers = {Vec3(0, 0, 20)};
  plan.zones = {Vec3(120, 0, 0)};
  Load();
  ASSERT_TRUE(Board(*Passengers()[0]));
  CoverWithAnInterstitial();
  Time::SetScale(0);
  engine.RunSeconds(1.5f);
  float before = RingFill();
  ASSERT_TRUE(LocalAdService::Get().CloseFullScreen());
  engine.RunSeconds(1);
  // Closing must leave the scale at 0 rather than force it back to 1, or the ring would drain
  // again.
  EXPECT_EQ(Time::Scale(), 0);
  EXPECT_FLOAT_EQ(RingFill(), before);
}

}  // namespace
}  // namespace ff::test
