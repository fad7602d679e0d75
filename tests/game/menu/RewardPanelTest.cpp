/*
 * Loads a small menu scene with a reward popup and checks when an offered amount reaches the coin
 * counter. SetUp builds the popup inside a scene callback, so `panel` is valid only once
 * LoadSceneNow has run. Tests make an offer with ShowConfirmReward, then settle it either through
 * ConfirmReward, which pays on each call and leaves the popup open, or through CollectAndClose and
 * the named controls, which pay once per opening.
 */
#include "game/menu/RewardPanel.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "game/core/GlobalData.h"

namespace ff {
namespace {

class RewardPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh store per test starts the coins at zero; the replacement-offer test relies on this
    // because it never sets them.
    Prefs::UseInMemory();
    engine.RegisterScene(1, "Menu", [this](Engine&) {
      GameObject* root = GameObject::Create("Rewards");
      panel = root->Add<RewardPanel>();
      GameObject* popup = GameObject::Create("Popup", &root->transform());
      panel->rewardPanel = popup;
      panel->rewardTxt = GameObject::Create("Amount", &popup->transform())->Add<Label>();
      GameObject* icon = GameObject::Create("Icon", &popup->transform());
      icon->Add<UIRect>();
      panel->rewardIcon = icon->Add<Image>();
      panel->defaultSprite = defaultSprite;
      // The RewardPanel component sits on the root, so hiding the popup does not deactivate the
      // component that has to open it.
      popup->SetActive(false);
    });
    engine.RegisterScene(2, "Gameplay", [](Engine&) { GameObject::Create("Level"); });
    engine.LoadSceneNow("Menu");
  }
  void TearDown() override { Prefs::Use(nullptr); }

  Engine engine;
  RewardPanel* panel = nullptr;
  std::shared_ptr<Sprite> defaultSprite = Sprite::Make("coin pile", 120, 90);
};

TEST_F(RewardPanelTest, ShowsTheOfferAndPaysOnConfirm) {
  // Coins go 50, then 50 + 300 = 350, then 350 + 300 = 650.
  GlobalData::Coins = 50;
  auto chest = Sprite::Make("chest", 64, 48);
  panel->ShowConfirmReward(300, chest);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(panel->rewardTxt->Text(), "300");
  EXPECT_EQ(panel->rewardIcon->sprite, chest);
  EXPECT_EQ(GlobalData::Coins.Get(), 50) << "nothing is paid before the confirm";
  panel->ConfirmReward();
  EXPECT_EQ(GlobalData::Coins.Get(), 350);
  EXPECT_TRUE(panel->IsOpen()) << "the confirm operation itself leaves the popup open";
  panel->ConfirmReward();
  EXPECT_EQ(GlobalData::Coins.Get(), 650) << "confirming twice pays twice";
}

TEST_F(RewardPanelTest, NoPictureMeansTheDefaultOneAtItsNaturalSize) {
  panel->ShowConfirmReward(200, nullptr);
  EXPECT_EQ(panel->rewardIcon->sprite, defaultSprite);
  auto* rect = panel->rewardIcon->gameObject().Get<UIRect>();
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->Size(), Vec2(120, 90));
}

TEST_F(RewardPanelTest, ASecondOfferBeforeTheConfirmReplacesTheFirst) {
  panel->ShowConfirmReward(100, nullptr);
  panel->ShowConfirmReward(200, nullptr);
  EXPECT_EQ(panel->rewardTxt->Text(), "200");
  panel->CollectAndClose();
  // The first offer is dropped, not added: a sum would give 300 here.
  EXPECT_EQ(GlobalData::Coins.Get(), 200);
}

TEST_F(RewardPanelTest, ItsControlsPayOncePerOpeningAndClose) {
  for (const char* control : {"Confirm", "Close"}) {
    SCOPED_TRACE(control);
    GlobalData::Coins = 0;
    panel->ShowConfirmReward(40, nullptr);
    EXPECT_TRUE(panel->CallOperation(control));
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(GlobalData::Coins.Get(), 40);
    // Another press in the same opening (the other control, or a repeat) pays nothing more.
    panel->CallOperation("Confirm");
    panel->CallOperation("Close");
    EXPECT_EQ(GlobalData::Coins.Get(), 40);
    // A new opening pays again.
    panel->ShowConfirmReward(40, nullptr);
    // The second opening adds its own 40 to the 40 already paid, giving 80.
    panel->CallOperation(control);
    EXPECT_EQ(GlobalData::Coins.Get(), 80);
  }
}

TEST_F(RewardPanelTest, ClosingBeforeAnyOfferPaysNothing) {
  GlobalData::Coins = 7;
  panel->CollectAndClose();
  EXPECT_EQ(GlobalData::Coins.Get(), 7);
}

TEST_F(RewardPanelTest, TheRegisteredPopupEndsWithItsScene) {
  EXPECT_EQ(RewardPanel::ins.get(), panel);
  engine.LoadScene("Gameplay");
  // LoadScene needs a frame to take effect, unlike LoadSceneNow in SetUp; only then is the old
  // panel gone and `ins` empty.
  engine.RunFrames(1);
  EXPECT_FALSE(RewardPanel::ins);
}

}  // namespace
}  // namespace ff
