#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"

using namespace ff;

namespace {

using Move = FocusNavigator::Move;

// Two rows: a wide title control on top, three below it, the last of them slightly lower.
//   [      0      ]
//   [1]  [2]  [3]
std::vector<FocusNavigator::Candidate> Board() {
  return {{nullptr, {300, 100, 900, 120}, false},
          {nullptr, {100, 400, 200, 120}, false},
          {nullptr, {600, 400, 200, 120}, false},
          {nullptr, {1100, 420, 200, 120}, false}};
}

TEST(FocusNavigatorTest, MovesToTheNearestControlThatWayOrStays) {
  struct Case {
    int from;
    Move move;
    int to;
  } cases[] = {
      {0, Move::Down, 2},  // straight below wins over the nearer corner ones
      {1, Move::Up, 0},       {1, Move::Right, 2},    {2, Move::Right, 3},
      {3, Move::Left, 2},     {1, Move::Left, 1},  // nothing further left: stays
      {0, Move::Up, 0},       {3, Move::Right, 3},    {2, Move::Next, 3},
      {3, Move::Next, 0},  // reading order wraps around
      {0, Move::Previous, 3}, {1, Move::Previous, 0},
  };
  auto board = Board();
  for (const Case& c : cases)
    EXPECT_EQ(FocusNavigator::Pick(board, c.from, c.move), c.to)
        << "from " << c.from << " move " << int(c.move);
}

TEST(FocusNavigatorTest, StartsOnTheTopmostMainControlElseTheFirstInReadingOrder) {
  auto board = Board();
  EXPECT_EQ(FocusNavigator::Start(board), 0);
  board[2].main = true;
  EXPECT_EQ(FocusNavigator::Start(board), 2);
  board[3].main = true;  // drawn later, so it is on top
  EXPECT_EQ(FocusNavigator::Start(board), 3);
  EXPECT_EQ(FocusNavigator::Pick(board, -1, Move::Down), 3);  // no focus yet: it starts
  EXPECT_EQ(FocusNavigator::Start({}), -1);
}

TEST(FocusNavigatorTest, ReadingOrderGoesByRowsFromTheTopThenLeftToRight) {
  // Staggered: the second sits in the first's row, the third is too far below the row's first to join it.
  std::vector<FocusNavigator::Candidate> c = {{nullptr, {400, 340, 200, 120}, false},
                                              {nullptr, {0, 380, 200, 120}, false},
                                              {nullptr, {0, 420, 200, 120}, false},
                                              {nullptr, {800, 0, 200, 120}, false}};
  EXPECT_EQ(FocusNavigator::ReadingOrder(c), (std::vector<int>{3, 1, 0, 2}));
  EXPECT_EQ(FocusNavigator::Start(c), 3);
}

using KeyFocusTest = test::UiFixture;

TEST_F(KeyFocusTest, StartsOnTheMainControlMovesAndPresses) {
  int left = 0, play = 0;
  MakeButton("Left", 400, 800, 200, 100, &left);
  Button* main = MakeButton("Play", 900, 800, 200, 100, &play);
  main->gameObject().Get<UIRect>()->keyFocus = UIRect::KeyFocus::Main;

  EXPECT_EQ(ui.KeyFocus(), main);
  EXPECT_FALSE(ui.FocusRingShown());
  EXPECT_TRUE(ui.PressFocused());  // a press needs no ring first
  EXPECT_EQ(play, 1);

  ui.PointerUsed();
  EXPECT_TRUE(ui.MoveFocus(Move::Left));  // the first key after the pointer only shows the ring
  EXPECT_TRUE(ui.FocusRingShown());
  EXPECT_EQ(ui.KeyFocus(), main);
  ui.MoveFocus(Move::Left);
  EXPECT_EQ(ui.KeyFocus()->gameObject().Name(), "Left");
  ui.PressFocused();
  EXPECT_EQ(left, 1);
  ui.Tap({10, 10});  // the pointer hides the ring
  EXPECT_FALSE(ui.FocusRingShown());
}

TEST_F(KeyFocusTest, OnlyControlsAPointerCouldReachTakeTheFocus) {
  int back = 0, hidden = 0, skipped = 0, off = 0;
  MakeButton("Back", 300, 300, 200, 100, &back);
  MakeButton("Hidden", 600, 300, 200, 100, &hidden)->gameObject().SetActive(false);
  MakeButton("Off", 900, 300, 200, 100, &off)->interactable = false;
  GameObject* hud = Element("Hud", 960, 900, 1920, 200);
  hud->Get<UIRect>()->keyFocus = UIRect::KeyFocus::Skip;
  MakeButton("Steer", 960, 100, 200, 100, &skipped, &hud->transform());
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& c : ui.FocusCandidates()) out.push_back(c.control->gameObject().Name());
    return out;
  };
  EXPECT_EQ(names(), std::vector<std::string>{"Back"});

  // A panel that stops pointers covers Back; its own control takes the focus, and gives it back on closing.
  GameObject* panel = Element("Panel", 960, 540, 1920, 1080);
  panel->Add<Image>()->blocksPointer = true;
  int ok = 0;
  MakeButton("Ok", 960, 540, 300, 120, &ok, &panel->transform());
  ui.MoveFocus(Move::Down);
  EXPECT_EQ(ui.KeyFocus()->gameObject().Name(), "Ok");
  ui.PressFocused();
  EXPECT_EQ(ok, 1);
  panel->SetActive(false);
  EXPECT_EQ(ui.KeyFocus()->gameObject().Name(), "Back");
  EXPECT_EQ(back + hidden + skipped + off, 0);
}

TEST_F(KeyFocusTest, SlidersStepWithLeftAndRightAndFieldsStartTyping) {
  GameObject* s = Element("Volume", 600, 300, 400, 60);
  auto* slider = s->Add<Slider>();
  slider->SetValueWithoutNotify(0.5f);
  GameObject* f = Element("Name", 600, 600, 400, 80);
  auto* field = f->Add<InputField>();
  s->Get<UIRect>()->keyFocus = UIRect::KeyFocus::Main;

  ui.MoveFocus(Move::Right);  // shows the ring
  ui.MoveFocus(Move::Right);
  ui.MoveFocus(Move::Right);
  EXPECT_FLOAT_EQ(slider->Value(), 0.7f);
  ui.MoveFocus(Move::Left);
  EXPECT_FLOAT_EQ(slider->Value(), 0.6f);
  ui.MoveFocus(Move::Down);
  EXPECT_EQ(ui.KeyFocus(), field);
  EXPECT_TRUE(ui.PressFocused());
  EXPECT_EQ(ui.FocusedField(), field);
}

TEST_F(KeyFocusTest, TheRingIsDrawnAroundTheFocusOnTopWithTheThemesLook) {
  MakeButton("Play", 960, 540, 200, 100, nullptr);
  Theme::FocusRing look;
  look.color = Color{0, 1, 0, 1};
  look.width = 10;
  look.padding = 5;
  ui.SetFocusRingLook(look);
  std::vector<UIDrawItem> items;
  ui.BuildDrawList(items);
  const size_t without = items.size();
  ui.MoveFocus(Move::Up);
  ui.BuildDrawList(items);
  ASSERT_EQ(items.size(), without + 1);
  const UIDrawItem& ring = items.back();
  EXPECT_EQ(ring.kind, UIDrawItem::Kind::Shape);
  EXPECT_EQ(ring.triangles.size(), 24u);
  EXPECT_EQ(ring.triangles[0].color.g, 1);
  // 1920 x 1080 window: reference pixels are window pixels.
  EXPECT_FLOAT_EQ(ring.rect.x, 960 - 100 - 15);
  EXPECT_FLOAT_EQ(ring.rect.w, 200 + 30);
}

}  // namespace
