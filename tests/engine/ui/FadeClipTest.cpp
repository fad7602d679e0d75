/*
 * Runs the ready-made fade and pop clips through an animator, frame by frame, and checks what they
 * do to opacity and scale. In the fade test a hook on the state swaps the fading panel for the
 * result screen once the state ends.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIClips.h"

using namespace ff;

namespace {

// Opens another panel when the animator leaves the state it is attached to.
class OpenWhenDone : public StateHook {
 public:
  OpenWhenDone(GameObject* fade, GameObject* screen) : fade_(fade), screen_(screen) {}
  int runs = 0;
  void OnStateExited(Animator&, const AnimState&) override {
    ++runs;
    // This switches off the object whose animator is calling the hook, so the animator has to cope
    // with being deactivated in mid-update.
    fade_->SetActive(false);
    screen_->SetActive(true);
  }

 private:
  GameObject* fade_;
  GameObject* screen_;
};

using FadeClipTest = test::UiFixture;

TEST_F(FadeClipTest, FadePanelOpensTheResultScreenWhenItsStateEnds) {
  auto* screen = Element("Complete", 960, 540, 800, 600);
  screen->Add<Panel>();
  screen->SetActive(false);
  auto* fade = GameObject::Create("FadeComplete", &canvasObject->transform());
  fade->Add<UIRect>()->Fill();
  fade->Add<Panel>()->color = Color::Black();
  // Kept inactive while its states are added; activating it below is what starts the fade.
  fade->SetActive(false);
  auto* animator = fade->Add<Animator>();
  auto hook = std::make_shared<OpenWhenDone>(fade, screen);
  animator->AddState("Fade", 1.0f).Clip(UIClips::Fade(0, 1)).ToAtEnd("Done").Hook(hook);
  animator->AddState("Done", 1);

  fade->SetActive(true);
  // About the middle of the one-second state; the bounds are wide enough not to depend on the
  // exact frame.
  engine.RunFrames(30);
  float mid = fade->Get<UIRect>()->groupOpacity;
  EXPECT_GT(mid, 0.3f);
  EXPECT_LT(mid, 0.7f);
  std::vector<UIDrawItem> items;
  ui.BuildDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  // The screen is still inactive, so the opaque black panel is the only item and its alpha is the
  // group opacity itself.
  EXPECT_NEAR(items[0].color.a, mid, 1e-5f);

  engine.RunFrames(32);
  EXPECT_EQ(hook->runs, 1);
  EXPECT_FALSE(fade->IsActive());
  EXPECT_TRUE(screen->IsActive());
  engine.RunFrames(120);
  // The exit must not be reported again while the panel stays hidden.
  EXPECT_EQ(hook->runs, 1);
}

TEST_F(FadeClipTest, PopGrowsToFullSizeWithOvershoot) {
  auto* popup = Element("Popup", 960, 540, 400, 200);
  auto* animator = popup->Add<Animator>();
  animator->AddState("Pop", 0.3f).Clip(UIClips::Pop(0.5f));
  float peak = 0;
  // 30 frames are 0.5 s, past the 0.3 s state. The peak is taken on each frame because the
  // overshoot is over by the end.
  for (int i = 0; i < 30; ++i) {
    engine.Frame(1 / 60.f);
    peak = std::max(peak, popup->transform().LocalScale().x);
  }
  EXPECT_GT(peak, 1.0f);
  EXPECT_NEAR(popup->transform().LocalScale().x, 1.0f, 1e-4f);
}

}  // namespace
