/*
 * Builds small scenes, asks the UI for its draw list and checks the items a renderer would
 * receive. The tests follow a scene's reference coordinates and opacities into window pixels and
 * final colours, and compare drawn text with the label's own layout. Clipping is checked against
 * both drawing and taps. The last two tests look at UIShape: when a requested redraw runs, and
 * whether a disc's triangles cover its area exactly once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/core/Mathf.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIShape.h"

using namespace ff;

namespace {

using DrawListTest = test::UiFixture;

// Turns a draw list into names in drawing order, marking text items so that a label can be told
// from a box on the same object.
std::vector<std::string> Names(const std::vector<UIDrawItem>& items) {
  std::vector<std::string> out;
  for (auto& i : items) out.push_back(i.object->Name() + (i.kind == UIDrawItem::Kind::Text ? ":text" : ""));
  return out;
}

TEST_F(DrawListTest, ListsVisibleElementsInDrawOrder) {
  auto* panel = Element("Panel", 960, 540, 800, 600);
  panel->Add<Panel>();
  auto* title = Element("Title", 400, 50, 300, 60, &panel->transform());
  title->Add<Label>()->SetText("Garage");
  auto* hidden = Element("Hidden", 0, 0, 10, 10, &panel->transform());
  hidden->Add<Image>();
  // Two ways of not being drawn are covered: an inactive object here, and a disabled canvas above
  // an active image further down.
  hidden->SetActive(false);
  auto* top = GameObject::Create("Top");
  top->Add<Canvas>()->sortOrder = 2;
  Element("Toast", 100, 100, 10, 10, &top->transform())->Add<Image>();
  auto* off = GameObject::Create("Off");
  off->Add<Canvas>()->SetEnabled(false);
  Element("Unseen", 100, 100, 10, 10, &off->transform())->Add<Image>();

  std::vector<UIDrawItem> items;
  ui.BuildDrawList(items);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"Panel", "Title:text", "Toast"}));
}

TEST_F(DrawListTest, ItemsAreInWindowPixelsWithOpacityApplied) {
  // Two thirds of the 1920 x 1080 reference size, so the lengths below shrink by 2/3.
  ui.SetViewport(1280, 720);
  auto* panel = Element("Panel", 960, 540, 600, 300);
  panel->Get<UIRect>()->groupOpacity = 0.5f;
  Image* img = panel->Add<Image>();
  img->color = Color(1, 0, 0, 0.8f);
  img->SetOpacity(0.5f);
  img->fillMethod = FillMethod::Radial;
  img->SetFillAmount(0.25f);
  auto* label = Element("Label", 300, 150, 200, 50, &panel->transform())->Add<Label>();
  label->fontSize = 48;
  label->SetText("Win <#00ff00>3");

  std::vector<UIDrawItem> items;
  ui.BuildDrawList(items);
  ASSERT_EQ(items.size(), 2u);
  const UIDrawItem& im = items[0];
  // Positions given to Element are centres: the left edge is at 960 - 300 = 660 reference pixels,
  // which is 440 in the window.
  EXPECT_NEAR(im.rect.x, (960 - 300) * 2 / 3.0f, 1e-3f);
  EXPECT_NEAR(im.rect.w, 400, 1e-3f);
  // The colour's alpha, the image's own opacity and the group opacity multiply: 0.8 x 0.5 x 0.5 =
  // 0.2.
  EXPECT_NEAR(im.color.a, 0.8f * 0.5f * 0.5f, 1e-5f);
  EXPECT_EQ(im.fillMethod, FillMethod::Radial);
  EXPECT_FLOAT_EQ(im.fillAmount, 0.25f);

  const UIDrawItem& tx = items[1];
  EXPECT_EQ(tx.kind, UIDrawItem::Kind::Text);
  EXPECT_NEAR(tx.fontSize, 32, 1e-3f);
  ASSERT_EQ(tx.lines.size(), 1u);
  ASSERT_EQ(tx.lines[0].runs.size(), 2u);
  EXPECT_EQ(tx.lines[0].runs[1].text, "3");
  EXPECT_FLOAT_EQ(tx.lines[0].runs[1].color.g, 1);
  // The panel's group opacity reaches its child label, and the tagged run as well as the plain
  // one.
  EXPECT_NEAR(tx.lines[0].runs[1].color.a, 0.5f, 1e-5f);
}

TEST_F(DrawListTest, TextIsDrawnInTheLinesOfTheLabelsLayout) {
  ui.SetViewport(1280, 720);
  auto* panel = Element("Panel", 960, 540, 600, 400);
  panel->Get<UIRect>()->groupOpacity = 0.5f;
  auto* label = Element("Label", 300, 200, 300, 300, &panel->transform())->Add<Label>();
  label->fontSize = 40;  // 22 reference pixels a character: 13 to a line
  label->wrap = true;
  label->SetText("Drive <#ffa313>every guest</color> home\nbefore dark");

  std::vector<UIDrawItem> items;
  ui.BuildDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  const TextLayout& layout = label->Layout();
  // "Drive every" takes 11 of the 13 characters and "guest" no longer fits, so the break falls
  // inside the tagged words.
  ASSERT_EQ(layout.PlainText(), "Drive every\nguest home\nbefore dark");
  const std::vector<TextLine>& drawn = items[0].lines;
  ASSERT_EQ(drawn.size(), layout.lines.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    ASSERT_EQ(drawn[i].runs.size(), layout.lines[i].runs.size()) << i;
    // Line widths stay in the layout's units although the window is scaled; whoever draws them
    // scales by the item's font size over the label's.
    EXPECT_FLOAT_EQ(drawn[i].width, layout.lines[i].width);
    for (size_t k = 0; k < drawn[i].runs.size(); ++k) {
      EXPECT_EQ(drawn[i].runs[k].text, layout.lines[i].runs[k].text);
      EXPECT_NEAR(drawn[i].runs[k].color.a, 0.5f, 1e-5f);  // opacity applied to the drawn copy only
      EXPECT_FLOAT_EQ(layout.lines[i].runs[k].color.a, 1);
    }
  }
  // The tagged colour continues over the break.
  EXPECT_FLOAT_EQ(drawn[0].runs[1].color.g, Color::FromHex("#ffa313")->g);
  EXPECT_FLOAT_EQ(drawn[1].runs[0].color.g, Color::FromHex("#ffa313")->g);
  // The closing tag ends the colour after "guest", so the space before "home" belongs to the next
  // run.
  EXPECT_EQ(drawn[1].runs[1].text, " home");
}

TEST_F(DrawListTest, ClippingLimitsDrawingAndHits) {
  auto* view = Element("View", 500, 500, 200, 200);  // 400..600
  view->Get<UIRect>()->clipChildren = true;
  int clicks = 0;
  MakeButton("Item", 250, 100, 100, 100, &clicks, &view->transform());  // 600..700 in x: outside the view
  std::vector<UIDrawItem> items;
  ui.BuildDrawList(items);
  // The button lies wholly outside the view and is still listed, with its clip attached. The view
  // itself has nothing to draw and adds no item.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].clipped);
  EXPECT_NEAR(items[0].clip.Right(), 600, 1e-3f);
  // This point is inside the button but past the view's right edge at 600. The same tap counts
  // once clipping is off, so the clip alone held it back.
  ui.Tap({650, 500});
  EXPECT_EQ(clicks, 0);
  view->Get<UIRect>()->clipChildren = false;
  ui.Tap({650, 500});
  EXPECT_EQ(clicks, 1);
}

TEST_F(DrawListTest, ButtonTintShowsItsState) {
  Button* b = MakeButton("Btn", 500, 500, 100, 100, nullptr);
  b->interactable = false;
  std::vector<UIDrawItem> items;
  ui.BuildDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  // No engine frame runs in between, so the tint must follow the button's state when the list is
  // built.
  EXPECT_FLOAT_EQ(items[0].color.a, b->disabledTint.a);
}

// A shape asked to redraw when read is drawn by the draw list from the scene as it stands then, once per
// request: a frame whose list is never built runs nothing, a later request replaces an earlier one, and
// Clear drops it.
TEST_F(DrawListTest, ShapeRedrawsWhenTheDrawListReadsIt) {
  UIShape* shape = Element("Map", 960, 540, 100, 100)->Add<UIShape>();
  int runs = 0;
  float size = 10;
  auto request = [&] {
    // Both lambdas capture by reference, so the stored one still refers to the test's own
    // variables after request returns, and reads size when it runs.
    shape->RedrawWhenRead([&] {
      ++runs;
      shape->Clear();
      shape->AddTriangle({0, 0}, {size, 0}, {0, size}, Color::White());
    });
  };
  request();
  request();
  EXPECT_EQ(runs, 0) << "drawn before anything read it";
  size = 20;
  std::vector<UIDrawItem> items;
  ui.BuildDrawList(items);
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(shape->Vertices().size(), 3u);
  // The size was 10 when the redraw was requested and 20 when the list was built; 20 shows that
  // the callback ran late.
  EXPECT_FLOAT_EQ(shape->Vertices()[1].position.x, 20) << "not drawn from the scene as it stood when read";
  ui.BuildDrawList(items);
  EXPECT_EQ(runs, 1) << "a request ran twice";
  EXPECT_EQ(items.size(), 1u) << "the triangles drawn went with the request";

  request();
  // Clear has to drop the triangles as well as the waiting request, as a shape without triangles
  // gives no item.
  shape->Clear();
  ui.BuildDrawList(items);
  EXPECT_EQ(runs, 1) << "Clear kept the request";
  EXPECT_TRUE(items.empty());
}

// A disc's triangles cover its polygon once: no corner left out, no triangle over another (which a
// see-through colour would show twice), all wound the same way, every corner on the rim.
TEST_F(DrawListTest, ADiscsTrianglesCoverItsPolygonOnce) {
  UIShape* shape = Element("Map", 960, 540, 100, 100)->Add<UIShape>();
  const Vec2 centre{5, -3};
  const float radius = 40;
  // Odd and even counts from the smallest polygon upwards, since a way of splitting that suits one
  // may leave a gap in another.
  for (int segments : {3, 4, 5, 6, 7, 10, 16, 40, 41}) {
    SCOPED_TRACE(segments);
    shape->Clear();
    shape->AddDisc(centre, radius, Color::White(), segments);
    const auto& v = shape->Vertices();
    // With corners on the rim only, a polygon of n corners splits into n - 2 triangles: 16
    // segments give 14 triangles and 42 vertices.
    ASSERT_EQ(v.size(), size_t(segments - 2) * 3);
    double area = 0;
    for (size_t i = 0; i < v.size(); i += 3) {
      const Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
      // Half the cross product of two sides, so the sign gives the winding and zero means an empty
      // triangle.
      const double signedArea = 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
      EXPECT_GT(signedArea, 0) << "triangle " << i / 3 << " turns the other way or is empty";
      area += signedArea;
      for (const Vec2 p : {a, b, c}) EXPECT_NEAR((p - centre).Length(), radius, 1e-3f);
    }
    // The polygon is a ring of equal triangles around the centre, each r² sin(2π/n) / 2 in area; 4
    // segments at radius 40 give 3200. As the signed areas are all positive, an overlap would push
    // the sum above this and a gap below it.
    const double polygon = 0.5 * segments * radius * radius * std::sin(2 * Mathf::Pi / segments);
    EXPECT_NEAR(area, polygon, polygon * 1e-4);
  }
}

}  // namespace
