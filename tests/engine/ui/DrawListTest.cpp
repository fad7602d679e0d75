#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

using namespace ff;

namespace {

using DrawListTest = test::UiFixture;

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
  EXPECT_NEAR(im.rect.x, (960 - 300) * 2 / 3.0f, 1e-3f);
  EXPECT_NEAR(im.rect.w, 400, 1e-3f);
  EXPECT_NEAR(im.color.a, 0.8f * 0.5f * 0.5f, 1e-5f);
  EXPECT_EQ(im.fillMethod, FillMethod::Radial);
  EXPECT_FLOAT_EQ(im.fillAmount, 0.25f);

  const UIDrawItem& tx = items[1];
  EXPECT_EQ(tx.kind, UIDrawItem::Kind::Text);
  EXPECT_NEAR(tx.fontSize, 32, 1e-3f);
  ASSERT_EQ(tx.runs.size(), 2u);
  EXPECT_EQ(tx.runs[1].text, "3");
  EXPECT_FLOAT_EQ(tx.runs[1].color.g, 1);
  EXPECT_NEAR(tx.runs[1].color.a, 0.5f, 1e-5f);
}

TEST_F(DrawListTest, ClippingLimitsDrawingAndHits) {
  auto* view = Element("View", 500, 500, 200, 200);  // 400..600
  view->Get<UIRect>()->clipChildren = true;
  int clicks = 0;
  MakeButton("Item", 250, 100, 100, 100, &clicks, &view->transform());  // 600..700 in x: outside the view
  std::vector<UIDrawItem> items;
  ui.BuildDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].clipped);
  EXPECT_NEAR(items[0].clip.Right(), 600, 1e-3f);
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
  EXPECT_FLOAT_EQ(items[0].color.a, b->disabledTint.a);
}

}  // namespace
