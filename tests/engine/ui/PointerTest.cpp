/*
 * Drives buttons, images and sliders through the UI system's pointer calls and checks which
 * control reacts. A down picks the topmost control under the point, moves and the up are matched
 * to it by pointer id, and a click needs the release on that same control. Actions count calls or
 * record their order in local variables captured by reference. Tests also call Click and SetValue
 * directly, to show that the rules hold without a pointer.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Slider.h"

using namespace ff;

namespace {

using PointerTest = test::UiFixture;

TEST_F(PointerTest, ClickReachesOnlyTheTopmostControl) {
  int below = 0, above = 0;
  // Below covers 400 to 600 on both axes and Above 450 to 650, so (560, 560) lies in both and
  // (420, 420) in the first alone.
  MakeButton("Below", 500, 500, 200, 200, &below);
  MakeButton("Above", 550, 550, 200, 200, &above);  // later sibling: drawn on top
  ui.Tap({560, 560});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  ui.Tap({420, 420});  // only the lower one is here
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 1);
}

TEST_F(PointerTest, ChildrenAreAboveTheirParentAndHigherCanvasesAboveLower) {
  int parent = 0, child = 0, overlay = 0;
  Button* p = MakeButton("Parent", 500, 500, 300, 300, &parent);
  // Position is measured from the parent's top-left, which is (350, 350), so the child's centre
  // lands on (500, 500).
  MakeButton("Child", 150, 150, 100, 100, &child, &p->transform());  // centred on the parent
  ui.Tap({500, 500});
  EXPECT_EQ(child, 1);
  EXPECT_EQ(parent, 0);

  // A canvas made later but sorted lower stays beneath; a higher sort order goes on top.
  auto* low = GameObject::Create("Low");
  // The button below shares its centre with the child, so the canvas order alone decides who gets
  // the tap.
  low->Add<Canvas>()->sortOrder = -1;
  int lowClicks = 0;
  MakeButton("LowBtn", 500, 500, 50, 50, &lowClicks, &low->transform());
  ui.Tap({500, 500});
  EXPECT_EQ(child, 2);
  EXPECT_EQ(lowClicks, 0);

  auto* high = GameObject::Create("High");
  high->Add<Canvas>()->sortOrder = 5;
  MakeButton("Overlay", 500, 500, 50, 50, &overlay, &high->transform());
  ui.Tap({500, 500});
  EXPECT_EQ(overlay, 1);
  EXPECT_EQ(child, 2);
}

TEST_F(PointerTest, NonInteractableButtonIgnoresClicksAndCoversWhatIsBelow) {
  int below = 0, locked = 0;
  MakeButton("Below", 500, 500, 200, 200, &below);
  Button* b = MakeButton("Locked", 500, 500, 200, 200, &locked);
  // A locked button still occupies its area: the tap stops there instead of falling through, yet
  // HitTest reports no control.
  b->interactable = false;
  ui.Tap({500, 500});
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(below, 0);
  EXPECT_FALSE(b->Click());
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(ui.HitTest({500, 500}), nullptr);

  b->interactable = true;
  ui.Tap({500, 500});
  EXPECT_EQ(locked, 1);

  b->gameObject().SetActive(false);  // hidden: the one below is reachable again
  ui.Tap({500, 500});
  EXPECT_EQ(below, 1);
  EXPECT_EQ(locked, 1);
}

TEST_F(PointerTest, BlockingImageStopsPointersAndPlainImagesDoNot) {
  int clicks = 0;
  MakeButton("Btn", 500, 500, 200, 200, &clicks);
  // The veil is a later sibling that covers the whole button, so the second tap can differ from
  // the first through blocksPointer alone.
  auto* veil = Element("Veil", 500, 500, 400, 400);
  Image* img = veil->Add<Image>();
  ui.Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  img->blocksPointer = true;
  ui.Tap({500, 500});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ClickNeedsDownAndUpOnTheSameControl) {
  int a = 0, b = 0;
  MakeButton("A", 200, 200, 100, 100, &a);
  MakeButton("B", 600, 200, 100, 100, &b);
  ui.PointerDown({200, 200});
  // The first release is over another button and the second over empty space; neither may click
  // anything.
  ui.PointerUp({600, 200});
  ui.PointerDown({600, 200});
  ui.PointerUp({900, 900});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  // Touches are tracked per finger.
  ui.PointerDown({200, 200}, 1);
  // The two presses overlap and end in reverse order, which would fail if one shared pressed
  // control were kept for all pointers.
  ui.PointerDown({600, 200}, 2);
  ui.PointerUp({600, 200}, 2);
  ui.PointerUp({200, 200}, 1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST_F(PointerTest, HeldWhilePointerStaysDownOnTheButton) {
  Button* gas = MakeButton("Gas", 300, 800, 200, 200, nullptr);
  EXPECT_FALSE(gas->IsHeld());
  ui.PointerDown({300, 800}, 3);
  EXPECT_TRUE(gas->IsHeld());
  ui.PointerMove({320, 820}, 3);
  EXPECT_TRUE(gas->IsHeld());
  // The button spans x 200 to 400 and y 700 to 900. Leaving it suspends the hold but keeps the
  // press, so coming back resumes it without a new down.
  ui.PointerMove({900, 100}, 3);  // slid off
  EXPECT_FALSE(gas->IsHeld());
  ui.PointerMove({300, 800}, 3);  // and back
  EXPECT_TRUE(gas->IsHeld());
  ui.PointerUp({300, 800}, 3);
  EXPECT_FALSE(gas->IsHeld());

  // A second down of the same pointer without an up in between lets go of the first control.
  Button* brake = MakeButton("Brake", 600, 800, 200, 200, nullptr);
  ui.PointerDown({300, 800}, 4);
  ui.PointerDown({600, 800}, 4);
  EXPECT_FALSE(gas->IsHeld());
  EXPECT_TRUE(brake->IsHeld());
  ui.PointerUp({600, 800}, 4);

  ui.PointerDown({300, 800}, 0);
  // Deactivating ends the hold at once, and neither reactivation nor the late up may bring it
  // back.
  gas->gameObject().SetActive(false);  // switched off while held
  EXPECT_FALSE(gas->IsHeld());
  gas->gameObject().SetActive(true);
  ui.PointerUp({300, 800}, 0);
  EXPECT_FALSE(gas->IsHeld());
}

TEST_F(PointerTest, RemovingAddedActionsKeepsSceneBoundOnes) {
  std::vector<std::string> calls;
  Button* b = MakeButton("Task", 500, 500, 200, 100, nullptr);
  // Bound actions sit in their own list and run before the added ones, which run in the order they
  // were added.
  b->boundActions.push_back([&] { calls.push_back("bound"); });
  b->AddAction([&] { calls.push_back("added1"); });
  int id = b->AddAction([&] { calls.push_back("added2"); });
  ui.Tap({500, 500});
  EXPECT_EQ(calls, (std::vector<std::string>{"bound", "added1", "added2"}));

  calls.clear();
  EXPECT_TRUE(b->RemoveAction(id));
  // An id works once; removing it again reports false and changes nothing.
  EXPECT_FALSE(b->RemoveAction(id));
  b->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"bound", "added1"}));

  calls.clear();
  b->RemoveAddedActions();
  b->AddAction([&] { calls.push_back("claim"); });
  b->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"bound", "claim"}));
  // The count covers added actions alone, so the bound one is not in it.
  EXPECT_EQ(b->AddedActionCount(), 1);
}

TEST_F(PointerTest, ActionMayRewireOrDestroyItsButton) {
  int later = 0;
  Button* b = MakeButton("Self", 500, 500, 200, 100, nullptr);
  // The action clears the list it is being run from, adds to it and destroys the button's object,
  // so Click must survive all three while still running.
  b->AddAction([&] {
    b->RemoveAddedActions();
    b->AddAction([&] { ++later; });
    engine.Destroy(&b->gameObject());
  });
  EXPECT_TRUE(b->Click());
  EXPECT_EQ(later, 0);  // added during the click: runs from the next click
  engine.Frame(1 / 60.f);
  // After the frame the button no longer takes taps, so the replacement action never gets its next
  // click.
  ui.Tap({500, 500});
  EXPECT_EQ(later, 0);
}

TEST_F(PointerTest, SliderRaisesValueChangedOnlyOnChange) {
  auto* g = Element("Music", 960, 540, 400, 40);
  Slider* s = g->Add<Slider>();
  std::vector<float> seen;
  s->boundValueChanged.push_back([&](float v) { seen.push_back(v); });
  // Sets the value silently, so the SetValue that follows finds nothing to change and raises no
  // event.
  s->SetValueWithoutNotify(0.5f);
  s->SetValue(0.5f);
  EXPECT_TRUE(seen.empty());
  s->SetValue(0.8f);
  s->SetValue(0.8f);
  EXPECT_EQ(seen, (std::vector<float>{0.8f}));
  s->SetValue(3);   // clamped to 1: a change
  s->SetValue(7);   // still 1: none
  s->SetValue(-2);  // clamped to 0
  EXPECT_EQ(seen, (std::vector<float>{0.8f, 1.0f, 0.0f}));

  // Dragging sets the value from the pointer's place along the slider (x from 760 to 1160).
  seen.clear();
  // (860 - 760) / 400 = 0.25. The drag then runs past the right end, where the slider still
  // follows the pointer and clamps to 1.
  ui.PointerDown({860, 540});
  ui.PointerMove({860, 540});  // same place: no second event
  ui.PointerMove({2000, 540});
  ui.PointerUp({2000, 540});
  // Fatal, because the elements are indexed next.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0], 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(seen[1], 1.0f);
}

TEST_F(PointerTest, SliderDrivesItsFillAndWholeNumbers) {
  auto* g = Element("S", 960, 540, 400, 40);
  Slider* s = g->Add<Slider>();
  auto* fill = Element("Fill", 0, 0, 10, 10, &g->transform())->Add<Image>();
  s->fillImage = fill;
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  int changes = 0;
  s->AddValueChanged([&](float) { ++changes; });
  // 2.4 rounds to 2, and the fill shows the value's share of the range: (2 - 0) / (10 - 0) = 0.2.
  s->SetValue(2.4f);
  EXPECT_FLOAT_EQ(s->Value(), 2);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.2f);
  s->SetValue(2.2f);  // rounds to the same value
  EXPECT_EQ(changes, 1);
  s->interactable = false;
  // A tap at the far right end must not move a locked slider.
  ui.Tap({1160, 540});
  EXPECT_FLOAT_EQ(s->Value(), 2);
}

}  // namespace
