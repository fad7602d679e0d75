#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Label.h"

using namespace ff;

namespace {

const Color kBase{0.1f, 0.2f, 0.3f, 0.5f};
Color Hex(const char* h, float a = 0.5f) {
  Color c = *Color::FromHex(h);
  c.a = a;
  return c;
}

struct TagCase {
  const char* name;
  const char* text;
  std::vector<TextRun> runs;
};

class ColorTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(ColorTags, SplitsTextIntoRuns) {
  EXPECT_EQ(Label::SplitColorTags(GetParam().text, kBase), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Label, ColorTags,
    ::testing::Values(
        TagCase{"PlainText", "Hello", {{"Hello", kBase}}},
        TagCase{"TipPrefix",
                " <#FFA313>Tip: <#FFFFFF>Stop to pick up",
                {{" ", kBase}, {"Tip: ", Hex("FFA313")}, {"Stop to pick up", Hex("FFFFFF")}}},
        TagCase{"CloseReturnsToLabelColour",
                "<#ff0000>red</color> plain",
                {{"red", Hex("ff0000")}, {" plain", kBase}}},
        TagCase{"TagAtEndLeavesNoEmptyRun", "text<#00ff00>", {{"text", kBase}}},
        TagCase{"SameColourRunsMerge", "a<#102030>b<#102030>c", {{"a", kBase}, {"bc", Hex("102030")}}},
        TagCase{"ShortTagIsText", "<#12345>x", {{"<#12345>x", kBase}}},
        TagCase{"NonHexTagIsText", "<#GGGGGG>x", {{"<#GGGGGG>x", kBase}}},
        TagCase{"OtherTagsAreText", "<b>bold</b>", {{"<b>bold</b>", kBase}}},
        TagCase{"UnclosedBracketIsText", "a <#ffffff", {{"a <#ffffff", kBase}}},
        TagCase{"EmptyText", "", {}}),
    [](const auto& param) { return param.param.name; });

using LabelTest = test::UiFixture;

TEST_F(LabelTest, PlainTextDropsTagsAndRichTextOffKeepsThem) {
  auto* g = Element("L", 0, 0, 100, 40);
  auto* l = g->Add<Label>();
  l->SetText(" <#FFA313>Tip: <#FFFFFF>Go");
  EXPECT_EQ(l->PlainText(), " Tip: Go");
  l->richText = false;
  EXPECT_EQ(l->PlainText(), " <#FFA313>Tip: <#FFFFFF>Go");
  ASSERT_EQ(l->Runs().size(), 1u);
}

TEST_F(LabelTest, ResizeToFitTakesTheMeasuredSizeOfTheVisibleText) {
  auto* g = Element("L", 0, 0, 10, 10);
  auto* l = g->Add<Label>();
  l->fontSize = 40;
  l->resizeToFit = true;
  l->SetText("<#ff0000>abcd");  // four visible characters
  Vec2 expected = ui.Measurer().Measure("abcd", 40, false);
  Vec2 size = g->Get<UIRect>()->Size();
  EXPECT_FLOAT_EQ(size.x, expected.x);
  EXPECT_FLOAT_EQ(size.y, expected.y);

  // Writing the field directly is picked up by the next layout.
  l->text = "abcdefgh";
  ui.LayoutNow();
  EXPECT_FLOAT_EQ(g->Get<UIRect>()->Size().x, ui.Measurer().Measure("abcdefgh", 40, false).x);
}

TEST_F(LabelTest, ResizeToFitUsesAnInstalledMeasurer) {
  struct Fixed : TextMeasurer {
    float LineWidth(std::string_view, float, bool) const override { return 321; }
    float LineHeight(float, bool) const override { return 45; }
  };
  ui.SetTextMeasurer(std::make_shared<Fixed>());
  auto* g = Element("L", 0, 0, 10, 10);
  auto* l = g->Add<Label>();
  l->resizeToFit = true;
  l->SetText("anything");
  EXPECT_FLOAT_EQ(g->Get<UIRect>()->Size().x, 321);
  EXPECT_FLOAT_EQ(g->Get<UIRect>()->Size().y, 45);
}

// Headless metrics: 0.55 x 46 = 25.3 per character, lines 1.2 x 46 = 55.2 apart.
TEST_F(LabelTest, AWrappingLabelKnowsItsHeightAtItsWidth) {
  auto* g = Element("L", 0, 0, 1040, 100);
  auto* l = g->Add<Label>();
  l->fontSize = 46;
  // Ten nine-letter words: four to a line of 41 characters at 1040 wide.
  l->SetText(
      "abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi");
  EXPECT_EQ(l->Layout().lines.size(), 1u);  // not wrapping: one line, whatever the width
  l->wrap = true;
  EXPECT_EQ(l->Layout().lines.size(), 3u);
  EXPECT_NEAR(l->WrappedHeight(), 3 * 55.2f, 1e-3f);
  // Narrower: two words to a line; the layout follows the rectangle.
  g->Get<UIRect>()->SetSize({500, 100});
  EXPECT_NEAR(l->WrappedHeight(), 5 * 55.2f, 1e-3f);
  EXPECT_NEAR(l->LayoutAt(1040).Height(), 3 * 55.2f, 1e-3f);
  // The rectangle's own height does not limit the lines.
  EXPECT_FLOAT_EQ(g->Get<UIRect>()->Size().y, 100);
}

TEST_F(LabelTest, ResizeToFitOnAWrappingLabelKeepsTheWidthAndTakesTheHeightOfItsLines) {
  auto* g = Element("L", 0, 0, 500, 10);
  auto* l = g->Add<Label>();
  l->fontSize = 46;
  l->wrap = true;
  l->fitPadding = 8;
  l->resizeToFit = true;
  l->SetText("abcdefghi abcdefghi abcdefghi");  // two words to a line of 500
  EXPECT_FLOAT_EQ(g->Get<UIRect>()->Size().x, 500);
  EXPECT_NEAR(g->Get<UIRect>()->Size().y, 2 * 55.2f + 16, 1e-3f);
  EXPECT_EQ(l->Layout().lines.size(), 2u);  // what is drawn is what was fitted
  l->SetText("abcdefghi");
  EXPECT_NEAR(g->Get<UIRect>()->Size().y, 55.2f + 16, 1e-3f);
}

TEST(TextMeasurerTest, CountsCodePointsAndLines) {
  TextMeasurer m;
  Vec2 one = m.Measure("ab", 10, false);
  EXPECT_FLOAT_EQ(m.Measure("\xC3\xA9\xC3\xA9", 10, false).x, one.x);  // two accented letters
  Vec2 two = m.Measure("ab\nabcd", 10, false);
  EXPECT_FLOAT_EQ(two.x, 2 * one.x);
  EXPECT_FLOAT_EQ(two.y, 2 * one.y);
}

// A font drawn at whole pixel sizes whose glyphs do not scale in step with the size, as hinted glyphs do:
// each advance is half the pixel size plus two pixels.
struct WholePixelFont : TextMeasurer {
  static int Px(float size) { return std::max(1, int(std::lround(size))); }
  float LineWidth(std::string_view utf8, float size, bool) const override {
    int chars = 0;
    for (unsigned char c : utf8) chars += (c & 0xC0) != 0x80;
    return float(chars) * (float(Px(size)) * 0.5f + 2);
  }
  float LineHeight(float size, bool) const override { return float(Px(size)) * 1.25f; }
};

// What the renderer draws is the draw list's lines at the item's font size: every line drawn must be as wide
// as laid out (so centring is right) and inside its box, at every window size and under a scaled parent.
TEST_F(LabelTest, TextIsDrawnAsWideAsItWasLaidOutAtEveryWindowSize) {
  auto font = std::make_shared<WholePixelFont>();
  ui.SetTextMeasurer(font);
  auto* banner = Element("Banner", 960, 700, 980, 300);
  auto* wrapped = banner->Add<Label>();
  wrapped->fontSize = 42;
  wrapped->wrap = true;
  wrapped->SetText("Stop next to the passenger to pick them up, then follow the arrow to the glowing zone");
  auto* fitted = Element("Fitted", 400, 200, 10, 10)->Add<Label>();
  fitted->fontSize = 44;
  fitted->resizeToFit = true;
  fitted->SetText("Day 1 reward ready!");
  auto* popping = Element("Popping", 1400, 300, 600, 200);
  popping->transform().SetLocalScale({0.8f, 0.8f, 1});
  auto* inner = Element("Caption", 300, 100, 560, 200, &popping->transform())->Add<Label>();
  inner->fontSize = 37;
  inner->wrap = true;
  inner->SetText("A caption that breaks over lines inside a panel that pops");

  const struct {
    int w, h;
  } windows[] = {{1920, 1080}, {1280, 720}, {800, 600}, {1024, 768}, {2560, 1080}, {320, 240}, {7680, 4320}};
  for (const auto& win : windows) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    ui.SetViewport(win.w, win.h);
    std::vector<UIDrawItem> items;
    ui.BuildDrawList(items);
    int texts = 0;
    for (const UIDrawItem& it : items) {
      if (it.kind != UIDrawItem::Kind::Text) continue;
      ++texts;
      const Label* label = it.object->Get<Label>();
      const float scale = it.fontSize / label->fontSize;
      for (const TextLine& line : it.lines) {
        float drawn = 0;
        for (const TextRun& r : line.runs) drawn += font->LineWidth(r.text, it.fontSize, it.bold);
        EXPECT_NEAR(line.width * scale, drawn, 1e-2f) << it.object->Name();
        if (label->wrap) {
          EXPECT_LE(drawn, it.rect.w + 0.5f) << it.object->Name() << ": " << line.runs[0].text;
        }
      }
      if (label == fitted) {
        EXPECT_NEAR(it.rect.w, it.lines[0].width * scale, 1e-2f);
      }
      EXPECT_NEAR(label->WrappedHeight() * scale,
                  float(it.lines.size()) * font->LineHeight(it.fontSize, false), 1e-2f);
    }
    EXPECT_EQ(texts, 3);
  }
}

}  // namespace
