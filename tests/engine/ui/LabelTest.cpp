#include <gtest/gtest.h>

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
    [](const auto& info) { return info.param.name; });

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

}  // namespace
