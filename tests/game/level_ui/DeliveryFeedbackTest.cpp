/*
 * Checks what the player sees when passengers are dropped: the delivered count going up and the
 * fare popping up over the taxi with a burst of coins. The fixture plans the passengers and zones,
 * loads the scene, builds the screen objects by hand and hands the pop-up to the scene's own UI
 * manager. One test plays a whole run with two passengers, from boarding to payment. The other
 * calls the manager's LevelEnded directly with chosen results, which leaves out the driving.
 */
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/level/RoadNetwork.h"
#include "game/level_ui/FarePopup.h"
#include "game/level_ui/Gameplay_Ui_Manager.h"
#include "game/level_ui/HudCounters.h"
#include "tests/game/level/TaxiScene.h"

namespace ff::test {
namespace {

// Two passengers beside a straight road and two zones further on, with the driving screen's delivered count
// and the fare pop-up on a canvas of the reference size.
class DeliveryFeedback : public TaxiScene {
 protected:
  HudCounters* counters = nullptr;
  FarePopup* fare = nullptr;
  GameObject* popup = nullptr;
  Label* fareText = nullptr;
  ParticleEmitter* burst = nullptr;

  // Only the plan is filled here; the scene is made by LoadWithFeedback, which a test may call
  // more than once.
  void SetUp() override {
    TaxiScene::SetUp();
    plan.passengers = {{6, 0, 30}, {-6, 0, 60}};
    plan.zones = {{0, 0, 120}, {0, 0, 180}};
  }

  void LoadWithFeedback() {
    Load();
    UISystem::Of(engine).SetViewport(1920, 1080);
    GameObject* canvas = GameObject::Create("Hud");
    canvas->Add<Canvas>();
    counters = canvas->Add<HudCounters>();
    counters->deliveredBadge = GameObject::Create("Delivered", &canvas->transform());
    counters->deliveredTxt = GameObject::Create("Text", &counters->deliveredBadge->transform())->Add<Label>();
    popup = GameObject::Create("FarePopup", &canvas->transform());
    popup->Add<UIRect>()->SetAnchor({0, 0}).SetPivot({0.5f, 1}).SetSize({300, 110});
    fareText = GameObject::Create("Text", &popup->transform())->Add<Label>();
    fare = canvas->Add<FarePopup>();
    fare->popup = popup;
    fare->fareTxt = fareText;
    burst = GameObject::Create("Burst")->Add<ParticleEmitter>();
    fare->burst = burst;
    // The manager comes with the loaded scene, so this has to follow Load().
    engine.FindFirst<Gameplay_Ui_Manager>()->farePopup = fare;
    engine.RunFrames(2);
  }

  std::string Delivered() const { return counters->deliveredTxt->Text(); }

  // Drives into the zone of the passenger being delivered and waits until it has got out.
  bool GetOut(PassengerController& p) {
    // Without a drop location there is nowhere to drive to; returning false fails the caller's
    // assertion instead of following a null pointer.
    if (!p.p_DropLocation) return false;
    Teleport(p.p_DropLocation->transform().Position(), 0);
    bool out = RunUntil([&] { return p.IsExiting(); }, 5);
    // One more frame lets the counter label take up the new count before the test reads it.
    engine.RunFrames(1);
    return out;
  }
};

TEST_F(DeliveryFeedback, CountGoesUpAsEachPassengerGetsOutAndTheLastDropShowsItsFareAtTheTaxi) {
  LoadWithFeedback();
  std::vector<PassengerController*> riders = Passengers();
  ASSERT_EQ(riders.size(), 2u);
  ASSERT_TRUE(Board(*riders[0]));
  ASSERT_TRUE(Board(*riders[1]));
  // Taken from the taxi's own list, whose order need not be that of riders, and before anyone gets
  // out. The references are to the passengers themselves, not to places in the list.
  PassengerController& first = *Taxi().currentPassengers.at(0);
  PassengerController& second = *Taxi().currentPassengers.at(1);
  EXPECT_EQ(Delivered(), "0/2");

  ASSERT_TRUE(GetOut(first));
  EXPECT_EQ(Delivered(), "1/2") << "while the passenger walks away";
  ASSERT_TRUE(RunUntil([&] { return first.ExitDone(); }, 10));
  EXPECT_FALSE(popup->IsActiveSelf()) << "a drop before the last pays nothing";
  EXPECT_EQ(Delivered(), "1/2");

  // Read after the first drop, so the difference below is the payment for the last one alone and
  // must equal the second passenger's price.
  const int coins = GlobalData::Coins;
  ASSERT_TRUE(GetOut(second));
  EXPECT_EQ(Delivered(), "2/2");
  ASSERT_TRUE(RunUntil([&] { return Manager().RunEnded(); }, 10));
  engine.RunFrames(1);
  const int paid = GlobalData::Coins - coins;
  ASSERT_EQ(paid, second.p_FairPrice);
  ASSERT_TRUE(popup->IsActive());
  EXPECT_EQ(fareText->Text(), "+$" + std::to_string(paid));
  EXPECT_FALSE(burst->Particles().empty()) << "the coin burst";
  EXPECT_LT(RoadNetwork::GroundDistance(burst->transform().Position(), Taxi().transform().Position()), 0.5f);

  // Over the taxi, risen by at most its climb.
  Vec2 screen;
  // The picture size passed here equals the viewport set for the canvas, so a screen pixel and a
  // canvas unit are the same length and the two positions can be compared directly.
  ASSERT_TRUE(Camera::Main()->WorldToScreen(Taxi().transform().Position() + Vec3(0, fare->heightAbove, 0),
                                            1920, 1080, screen));
  Vec2 at = popup->Get<UIRect>()->CanvasPosition();
  EXPECT_NEAR(at.x, screen.x, 1);
  EXPECT_LE(at.y, screen.y + 1);
  // Screen y grows downward, so rising makes it smaller: the pop-up may be up to `rise` above its
  // starting point, with one pixel of slack.
  EXPECT_GE(at.y, screen.y - fare->rise - 1);

  // At 60 frames a second, a display time of 2 s would give 122 frames, two more than it needs.
  engine.RunFrames(static_cast<int>(fare->seconds * 60) + 2);
  EXPECT_FALSE(popup->IsActiveSelf()) << "gone after its time";
}

TEST_F(DeliveryFeedback, OnlyAPaymentShowsThePopup) {
  // The failed run with a score of 7 still shows its payment, so it is the amount and not the
  // success that decides; only the zero shows nothing.
  const struct {
    bool success;
    int score;
    const char* shown;  // nullptr: no pop-up
  } cases[] = {{true, 200, "+$200"}, {false, 7, "+$7"}, {false, 0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    LoadWithFeedback();
    engine.FindFirst<Gameplay_Ui_Manager>()->LevelEnded(c.success, c.score);
    engine.RunFrames(1);
    EXPECT_EQ(popup->IsActiveSelf(), c.shown != nullptr);
    if (c.shown) {
      EXPECT_EQ(fareText->Text(), c.shown);
    }
    // The burst goes with the pop-up: particles when something was paid, none otherwise.
    EXPECT_EQ(burst->Particles().empty(), c.shown == nullptr);
  }
}

}  // namespace
}  // namespace ff::test
