/*
 * Checks the geometry of UI elements without any layout file: canvas scaling, anchors, stretching,
 * scale, reparenting and grids. The tests place UIRect elements under the fixture's canvas and
 * compare canvas rectangles, which are in canvas units, or screen rectangles, which are in window
 * pixels. Anchored rectangles can be read right after a change, while a grid's children take their
 * places only when the grid is arranged. Y grows downwards, so an anchor of {1, 0} is the top
 * right corner.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/GridLayout.h"

using namespace ff;

namespace {

// Allows a small difference per side, since scaled and anchored values are computed in floats and
// need not come out exact.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.w, w, 1e-3f);
  EXPECT_NEAR(r.h, h, 1e-3f);
}

// Window size and match go in; canvasW and canvasH are the canvas size expected back.
struct ViewportCase {
  int w, h;
  float match;
  float canvasW, canvasH;
};

class CanvasScaling : public ::testing::TestWithParam<ViewportCase> {};

// A match of 0 keeps the reference width, and 1 keeps the height. For 2400 by 1080 at match 0 the
// scale is 2400 / 1920 = 1.25, so the canvas is 1920 by 1080 / 1.25 = 864.
TEST_P(CanvasScaling, KeepsTheReferenceSideForTheMatch) {
  Canvas c;
  c.matchWidthOrHeight = GetParam().match;
  Vec2 size = c.SizeFor(GetParam().w, GetParam().h);
  EXPECT_NEAR(size.x, GetParam().canvasW, 0.5f);
  EXPECT_NEAR(size.y, GetParam().canvasH, 0.5f);
  // An empty window falls back to the reference size, so canvas size times scale cannot be
  // expected to give the window's width of 0.
  if (GetParam().w > 0) {
    EXPECT_NEAR(size.x * c.ScaleFor(GetParam().w, GetParam().h), GetParam().w, 1e-2f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, CanvasScaling,
    ::testing::Values(ViewportCase{1920, 1080, 0.5f, 1920, 1080}, ViewportCase{1280, 720, 0.5f, 1920, 1080},
                      ViewportCase{3840, 2160, 0.0f, 1920, 1080}, ViewportCase{2400, 1080, 1.0f, 2400, 1080},
                      ViewportCase{2400, 1080, 0.0f, 1920, 864}, ViewportCase{0, 0, 0.5f, 1920, 1080}));

using LayoutTest = test::UiFixture;

TEST_F(LayoutTest, AnchoredElementsFollowTheirCornerWhenTheWindowWidens) {
  canvas->matchWidthOrHeight = 1;  // height stays 1080
  auto* g = GameObject::Create("TopRight", &canvasObject->transform());
  auto* r = g->Add<UIRect>();
  // Anchor and pivot are both the top right corner, so the right edge is at 1920 - 20 and the left
  // edge another 200 back, at 1700.
  r->SetAnchor({1, 0}).SetPivot({1, 0}).SetSize({200, 100}).SetPosition({-20, 30});
  ExpectRect(r->CanvasRect(), 1920 - 220, 30, 200, 100);
  ui.SetViewport(2400, 1080);
  ExpectRect(r->CanvasRect(), 2400 - 220, 30, 200, 100);
  ExpectRect(r->ScreenRect(), 2400 - 220, 30, 200, 100);
  ui.SetViewport(1200, 540);  // half size: same canvas, half the pixels
  ExpectRect(r->ScreenRect(), 1200 - 110, 15, 100, 50);
}

TEST_F(LayoutTest, StretchedElementsKeepTheirInsets) {
  auto* g = GameObject::Create("Fill", &canvasObject->transform());
  auto* r = g->Add<UIRect>();
  // The insets are left, top, right and bottom: the width loses 10 + 30 and the height 20 + 40.
  r->Fill(10, 20, 30, 40);
  ExpectRect(r->CanvasRect(), 10, 20, 1920 - 40, 1080 - 60);
  auto* child = GameObject::Create("Child", &g->transform());
  auto* cr = child->Add<UIRect>();
  // Between separate anchors, size is added to the stretched span, so zero means exactly the right
  // half of the parent: 1880 / 2 = 940 wide, starting at 950.
  cr->SetAnchors({0.5f, 0}, {1, 1}).SetSize({0, 0});
  ExpectRect(cr->CanvasRect(), 10 + (1920 - 40) / 2.0f, 20, (1920 - 40) / 2.0f, 1080 - 60);
}

TEST_F(LayoutTest, ScaleActsAboutThePivotAndCarriesChildren) {
  auto* g = Element("Pop", 500, 300, 200, 100);  // pivot at its centre
  // The centre (500, 300) stays put while the edges move out: 400 to 600 becomes 300 to 700.
  g->transform().SetLocalScale({2, 2, 1});
  ExpectRect(g->Get<UIRect>()->CanvasRect(), 300, 200, 400, 200);
  auto* child = Element("Child", 0, 0, 20, 20, &g->transform());  // centred on the parent's top-left
  ExpectRect(child->Get<UIRect>()->CanvasRect(), 300 - 20, 200 - 20, 40, 40);
}

TEST_F(LayoutTest, ReparentingKeepsTheCanvasPlace) {
  auto* a = Element("A", 400, 300, 100, 100);
  auto* b = GameObject::Create("B", &canvasObject->transform());
  b->Add<UIRect>()->SetAnchor({1, 1}).SetPivot({1, 1}).SetSize({300, 300}).SetPosition({-50, -50});
  auto* coin = Element("Coin", 10, 20, 50, 50, &a->transform());
  Vec2 before = coin->Get<UIRect>()->CanvasPosition();
  // Coin's centre starts at (360, 270), as A's top left corner is (350, 250). B has another
  // corner, anchor and size, so keeping the old local position would make the coin jump.
  coin->Get<UIRect>()->SetParentKeepingPlace(&b->transform());
  EXPECT_EQ(coin->transform().Parent(), &b->transform());
  Vec2 after = coin->Get<UIRect>()->CanvasPosition();
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y, 1e-3f);
}

TEST_F(LayoutTest, CenterOfIsInReferencePixelsAtAnyWindowSize) {
  auto* g = Element("Btn", 960, 540, 100, 100);
  // At two thirds of the size the button is drawn around (640, 360) in the window, but the answer
  // must remain (960, 540).
  ui.SetViewport(1280, 720);
  Vec2 c = ui.CenterOf(*g);
  EXPECT_NEAR(c.x, 960, 1e-3f);
  EXPECT_NEAR(c.y, 540, 1e-3f);
}

TEST_F(LayoutTest, GridPlacesActiveChildrenInRows) {
  auto* grid = Element("Grid", 0, 0, 700, 100);
  // Element puts the pivot at the centre; moving it to the top left makes the grid start at (0, 0)
  // and grow downwards when its height is fitted.
  grid->Get<UIRect>()->SetPivot({0, 0});
  auto* layout = grid->Add<GridLayout>();
  layout->cellSize = {200, 100};
  layout->spacing = {20, 10};
  layout->padding = {5, 7};
  layout->fitHeight = true;
  std::vector<UIRect*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Element("Cell", 0, 0, 1, 1, &grid->transform())->Get<UIRect>());
  cells[1]->gameObject().SetActive(false);  // skipped, the rest close up
  ui.LayoutNow();
  EXPECT_EQ(layout->ColumnCount(), 3);  // (700 - 5 + 20) / 220
  ExpectRect(cells[0]->CanvasRect(), 5, 7, 200, 100);
  ExpectRect(cells[2]->CanvasRect(), 5 + 220, 7, 200, 100);
  ExpectRect(cells[3]->CanvasRect(), 5 + 440, 7, 200, 100);
  ExpectRect(cells[4]->CanvasRect(), 5, 7 + 110, 200, 100);
  EXPECT_NEAR(grid->Get<UIRect>()->Size().y, 2 * 7 + 2 * 100 + 10, 1e-3f);

  layout->columns = 2;
  // Arranges this grid directly. Among the active cells 0, 2, 3 and 4, two columns put cell 3
  // first in the second row.
  layout->Arrange();
  ExpectRect(cells[3]->CanvasRect(), 5, 7 + 110, 200, 100);
}

}  // namespace
