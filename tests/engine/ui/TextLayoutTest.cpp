/*
 * Checks how text is split into lines and measured, using simple measurers so that expected widths
 * can be counted by hand. Each test builds a TextLayout from coloured runs, a font size and a
 * width limit, then compares the text of the lines, their runs and the resulting sizes. The table
 * covers spaces, newlines, overlong words, multi-byte characters and Japanese line breaking, and
 * the tests after it cover colours and the default metrics.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeasurer.h"

using namespace ff;

namespace {

// Ten units a code point, twelve a line, whatever the size: widths are easy to count.
struct Mono : TextMeasurer {
  // Passes a fixed size to the base measurer, which takes 0.55 of the size per code point: 0.55 /
  // 0.055 = 10. A combining mark is a code point too, so a letter with its mark measures 20.
  float LineWidth(std::string_view utf8, float, bool) const override {
    return TextMeasurer::LineWidth(utf8, 1 / 0.055f, false);
  }
  float LineHeight(float, bool) const override { return 12; }
};

// Joins the runs of each line and drops their colours. The string is added before the runs are
// read, so a blank line still shows up as an empty entry.
std::vector<std::string> Lines(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLine& l : layout.lines) {
    out.emplace_back();
    for (const TextRun& r : l.runs) out.back() += r.text;
  }
  return out;
}

// A width of 0 means no limit, so only newlines break the text. The name becomes part of the
// test's name, so it may hold only letters and digits and must be unique.
struct BreakCase {
  const char* name;
  const char* text;
  float width;  // 50: five characters
  std::vector<std::string> lines;
};

class LineBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, BreaksAsAReaderExpects) {
  const BreakCase& c = GetParam();
  TextLayout layout = TextLayout::Build({{c.text, Color::White()}}, 20, false, c.width, Mono());
  EXPECT_EQ(Lines(layout), c.lines);
  // Blank lines count towards the height: "ab\n\ncd" has three lines and is 36 high.
  EXPECT_FLOAT_EQ(layout.Height(), 12.0f * float(c.lines.size()));
  for (const TextLine& l : layout.lines) {
    float measured = 0;
    for (const TextRun& r : l.runs) measured += Mono().LineWidth(r.text, 20, false);
    // Spaces dropped at a break must not remain in the line's width, so it has to equal the sum of
    // the runs that are left.
    EXPECT_FLOAT_EQ(l.width, measured);
  }
}

// A line may fill the width exactly: "hij x" is 50 wide and fits in 50. Where no break is
// possible, a line still takes one character, which keeps the loop moving. In the Japanese cases
// three characters fit, but a closing mark or a long vowel mark may not start a line, so the
// character before it moves down as well: "タク" and "シー", not "タクシ" and "ー". An opening bracket
// moves down with the text after it. The emoji sequence is three code points, 30 wide, and stays
// in one piece.
INSTANTIATE_TEST_SUITE_P(
    TextLayout, LineBreaking,
    ::testing::Values(
        BreakCase{"Fits", "ab cd", 50, {"ab cd"}},
        BreakCase{"BreaksAtSpacesAndDropsThem", "abc def gh", 50, {"abc", "def", "gh"}},
        BreakCase{"SpacesInsideALineStay", "ab   cd ef", 80, {"ab   cd", "ef"}},
        BreakCase{"WordLongerThanTheWidth", "abcdefghijk", 50, {"abcde", "fghij", "k"}},
        BreakCase{"LongWordAfterAShortOne", "ab cdefghij x", 50, {"ab", "cdefg", "hij x"}},
        BreakCase{"WidthBelowOneCharacterStillProgresses", "abc", 3, {"a", "b", "c"}},
        BreakCase{"ExplicitNewlines", "ab\n\ncd", 50, {"ab", "", "cd"}},
        BreakCase{"NewlineAtTheEnd", "ab\n", 50, {"ab", ""}},
        BreakCase{"NewlineResetsTheWidth", "abcd\nabcd ef", 50, {"abcd", "abcd", "ef"}},
        BreakCase{"NoWidthBreaksAtNewlinesOnly", "abc def ghi jkl\nmn", 0, {"abc def ghi jkl", "mn"}},
        BreakCase{"TrailingSpacesAtTheEndOfAParagraph", "ab   \ncd", 50, {"ab", "cd"}},
        BreakCase{"EmptyText", "", 50, {""}},
        BreakCase{"TwoByteCharacters",
                  "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                  50,
                  {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}},
        BreakCase{"ThreeByteCharacters",
                  "\xE6\x81\x90\xE7\xAB\x9C\xE6\x81\x90\xE7\xAB\x9C\xE6\x81\x90\xE7\xAB\x9C",
                  50,
                  {"\xE6\x81\x90\xE7\xAB\x9C\xE6\x81\x90\xE7\xAB\x9C\xE6\x81\x90", "\xE7\xAB\x9C"}},
        BreakCase{"IdeographsBreakWithoutSpaces", "恐竜のタクシー", 30, {"恐竜の", "タク", "シー"}},
        BreakCase{"ClosingPunctuationStaysOnItsLine", "乗って。速い", 30, {"乗っ", "て。速", "い"}},
        BreakCase{"OpeningPunctuationGoesWithWhatFollows", "出発「駅」", 30, {"出発", "「駅」"}},
        BreakCase{"LatinWordsInJapaneseKeepTheirLetters", "乗車Taxi", 50, {"乗車", "Taxi"}},
        BreakCase{"ACutKeepsALetterWithItsMarks",
                  "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
                  40,
                  {"e\u0301e\u0301", "e\u0301e\u0301", "e\u0301e\u0301"}},
        BreakCase{"ACutKeepsAnEmojiSequenceWhole",
                  "ab\U0001F469\u200D\U0001F692cd",
                  30,
                  {"ab", "\U0001F469\u200D\U0001F692", "cd"}},
        BreakCase{"FourByteCharactersBetweenWords",
                  "a \xF0\x9F\xA6\x96\xF0\x9F\xA6\x96 b",
                  30,
                  {"a", "\xF0\x9F\xA6\x96\xF0\x9F\xA6\x96", "b"}}),
    [](const auto& param) { return param.param.name; });

TEST(TextLayout, ColourRunsKeepTheirColoursAcrossBreaks) {
  const Color red(1, 0, 0), blue(0, 0, 1);
  // "one two three four" at eight characters: "three" is still red on the second line, and a word made of two
  // colours ("threeX") is not split at the colour change.
  TextLayout layout = TextLayout::Build({{"one two three", red}, {"X four", blue}}, 20, false, 80, Mono());
  ASSERT_EQ(Lines(layout), (std::vector<std::string>{"one two", "threeX", "four"}));
  EXPECT_EQ(layout.lines[0].runs, (std::vector<TextRun>{{"one two", red}}));
  // The word keeps one run per colour, and the space before "four" disappears from the blue run
  // because the line breaks there.
  EXPECT_EQ(layout.lines[1].runs, (std::vector<TextRun>{{"three", red}, {"X", blue}}));
  EXPECT_EQ(layout.lines[2].runs, (std::vector<TextRun>{{"four", blue}}));
  EXPECT_FLOAT_EQ(layout.lines[1].width, 60);
  // The layout is as wide as its widest line, "one two" with seven characters, and not as wide as
  // the limit of 80.
  EXPECT_FLOAT_EQ(layout.Width(), 70);
}

TEST(TextLayout, HeadlessMetricsAreTheApproximateOnes) {
  // 0.55 and 1.2 times the font size: the same on every machine, so headless layout is reproducible.
  TextLayout layout = TextLayout::Build({{"abcd efgh", Color::White()}}, 40, false, 100, TextMeasurer());
  EXPECT_EQ(Lines(layout), (std::vector<std::string>{"abcd", "efgh"}));
  EXPECT_FLOAT_EQ(layout.lines[0].width, 88);
  EXPECT_FLOAT_EQ(layout.Height(), 96);
}

}  // namespace
