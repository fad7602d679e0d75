/*
 * Checks how a line of text becomes pieces with a direction, script and font, and how those pieces
 * are ordered and measured. Most tests share one TtfFonts built from the theme's typeface, so the
 * fonts they name must be installed on the machine. The packed font test builds its own folder and
 * font sets instead. BidiOrder is tested apart from fonts, on code points alone, since it only
 * decides the direction of the line and the screen order of its runs.
 */
#include "engine/render/gl/TtfFonts.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/gl/BidiOrder.h"
#include "engine/render/gl/PackedFontSource.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UnicodeText.h"
#include "tests/support/TempDir.h"

namespace ff {
namespace {

// The theme's typeface, found through the system's font configuration.
TtfFonts& Fonts() {
  // Built on first use and then shared, so lines shaped by one test stay in the same object for
  // the next.
  static TtfFonts fonts(Theme::Load(std::string(FF_CONTENT_DIR) + "/ui/theme.json").Typeface());
  return fonts;
}

std::string FamilyOf(const TtfFonts::Piece& p) {
  // A piece without a font, or a font without a family name, gives an empty string, because a
  // std::string must not be built from a null pointer.
  const char* name = p.font ? TTF_FontFaceFamilyName(p.font) : nullptr;
  return name ? name : "";
}

TEST(TtfFonts, TheThemesFamiliesComeFirstAndOtherFontsFollowForMissingGlyphs) {
  ASSERT_TRUE(Fonts().Ready());
  for (bool bold : {false, true}) {
    std::vector<std::string> families = Fonts().Families(bold);
    ASSERT_FALSE(families.empty());
    // Only the first place is fixed; the other families are searched for, since what else the
    // chain holds depends on the installed fonts.
    EXPECT_EQ(families.front(), "DejaVu Sans");
    EXPECT_NE(std::find(families.begin(), families.end(), "WenQuanYi Micro Hei"), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), "Noto Sans Arabic"), families.end());
  }
}

// A folder of packed fonts: the typeface's files in its order, a file that is no font left out, and no name
// reaching outside the folder.
TEST(TtfFonts, PackedFilesAreTakenFromTheirFolderInOrderLeavingOutWhatIsNoFont) {
  ff::testing::TempDir dir;
  // The copy throws if the machine lacks this font, which fails the test at once.
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir.File("Sans.ttf"));
  std::ofstream(dir.File("Broken.ttf")) << "not a font";
  std::filesystem::create_directories(dir.File("inner"));
  // The same good font as Sans.ttf, so only its place in a subfolder can be the reason it is left
  // out.
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             dir.File("inner/Outside.ttf"));
  Typeface typeface;
  // Two of the five names pass: Broken.ttf and Sans.ttf are regular files directly in the folder.
  // Missing.ttf does not exist, inner/Outside.ttf names a path below the folder, and ".." is a
  // directory.
  typeface.regularFiles = {"Broken.ttf", "Missing.ttf", "inner/Outside.ttf", "..", "Sans.ttf"};
  typeface.boldFiles = {};
  PackedFontSource source(typeface, dir.Path());
  ASSERT_EQ(source.Chain(false).size(), 2u);  // Broken.ttf is a regular file; opening it fails later
  TtfFonts fonts(source);
  ASSERT_TRUE(fonts.Ready());
  // Opening drops Broken.ttf, so one of the two chain entries remains. Packed fonts are listed by
  // file name, not by the family name stored in the font.
  EXPECT_EQ(fonts.Families(false), std::vector<std::string>{"Sans.ttf"});
  EXPECT_EQ(fonts.Families(true), std::vector<std::string>{"Sans.ttf"});  // bold falls back on regular files
  EXPECT_GT(fonts.MeasureLine("Taxi", 20, true).x, 0);

  Typeface none;
  none.regularFiles = {"Missing.ttf"};
  PackedFontSource empty(none, dir.Path());
  // With no file found the font set is not ready, and the source can still say which names it
  // looked for and where.
  TtfFonts nothing(empty);
  EXPECT_FALSE(nothing.Ready());
  EXPECT_EQ(empty.Looked(), "none of Missing.ttf is in " + dir.Path());
}

// A line of text with the direction and pieces expected of it. The name becomes the suffix of the
// test's name.
struct ShapeCase {
  const char* name;
  std::string text;
  bool rightToLeft;
  // Pieces from left to right on screen: text, direction, script, family.
  struct Piece {
    std::string text;
    // Can differ from the line's direction: in the digits case the line runs right to left while
    // the piece "12" runs left to right.
    bool rightToLeft;
    std::string script, family;
  };
  std::vector<Piece> pieces;
};

class Shaping : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shaping, PiecesInScreenOrderWithTheirDirectionScriptAndFont) {
  const ShapeCase& c = GetParam();
  const TtfFonts::Shaped& s = Fonts().Shape(c.text, 32, false);
  EXPECT_EQ(s.rightToLeft, c.rightToLeft);
  // Must stop the test on a mismatch, because the loop below indexes both lists by the same
  // number.
  ASSERT_EQ(s.pieces.size(), c.pieces.size());
  int width = 0;
  for (size_t i = 0; i < c.pieces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.pieces[i].text, c.pieces[i].text);
    EXPECT_EQ(s.pieces[i].rightToLeft, c.pieces[i].rightToLeft);
    EXPECT_EQ(s.pieces[i].script, c.pieces[i].script);
    EXPECT_EQ(FamilyOf(s.pieces[i]), c.pieces[i].family);
    EXPECT_GT(s.pieces[i].width, 0);
    width += s.pieces[i].width;
  }
  // The line is exactly as wide as its pieces together, with no gap added between them.
  EXPECT_EQ(s.width, width);
}

const std::string kDejaVu = "DejaVu Sans", kWqy = "WenQuanYi Micro Hei";

// The first letter decides the line's direction. When Arabic comes first, the later "Rex" is the
// leftmost piece on screen, and the space between them stays with the Arabic piece. Digits join a
// Latin piece, as in "Taxi 42", but form a piece of script Zyyy (common to all scripts) inside
// Arabic. The Japanese line splits where the script changes, and only its last piece returns to
// the first font.
INSTANTIATE_TEST_SUITE_P(
    TtfFonts, Shaping,
    ::testing::Values(ShapeCase{"Latin", "Taxi 42", false, {{"Taxi 42", false, "Latn", kDejaVu}}},
                      ShapeCase{"Arabic", "سائق", true, {{"سائق", true, "Arab", kDejaVu}}},
                      ShapeCase{"LatinNameThenArabic",
                                "Rex سائق",
                                false,
                                {{"Rex ", false, "Latn", kDejaVu}, {"سائق", true, "Arab", kDejaVu}}},
                      ShapeCase{"ArabicThenLatinName",
                                "سائق Rex",
                                true,
                                {{"Rex", false, "Latn", kDejaVu}, {"سائق ", true, "Arab", kDejaVu}}},
                      ShapeCase{"DigitsInArabic",
                                "سائق 12",
                                true,
                                {{"12", false, "Zyyy", kDejaVu}, {"سائق ", true, "Arab", kDejaVu}}},
                      ShapeCase{"JapaneseFallsBackGlyphByGlyph",
                                "恐竜タクシー Rex",
                                false,
                                {{"恐竜", false, "Hani", kWqy},
                                 {"タクシー ", false, "Kana", kWqy},
                                 {"Rex", false, "Latn", kDejaVu}}},
                      ShapeCase{"Hebrew", "נהג", true, {{"נהג", true, "Hebr", kDejaVu}}}),
    [](const auto& param) { return param.param.name; });

// A family with no bold face is thickened for bold text, which makes it wider than regular text.
TEST(TtfFonts, BoldTextInAFamilyWithoutABoldFaceIsThickened) {
  const TtfFonts::Shaped& bold = Fonts().Shape("恐竜タクシー", 32, true);
  // The first result is still read after this call, so adding a line must leave references to
  // earlier ones valid.
  const TtfFonts::Shaped& regular = Fonts().Shape("恐竜タクシー", 32, false);
  ASSERT_FALSE(bold.pieces.empty());
  ASSERT_FALSE(regular.pieces.empty());
  EXPECT_EQ(FamilyOf(bold.pieces[0]), kWqy);
  EXPECT_EQ(FamilyOf(regular.pieces[0]), kWqy);
  EXPECT_TRUE(TTF_GetFontStyle(bold.pieces[0].font) & TTF_STYLE_BOLD);
  // Checked after both lines are shaped: if they shared one font object whose style was switched,
  // one of these two checks would fail.
  EXPECT_FALSE(TTF_GetFontStyle(regular.pieces[0].font) & TTF_STYLE_BOLD);
  EXPECT_GT(bold.width, regular.width);
}

TEST(TtfFonts, ShapedLinesAreMeasuredAsDrawnAndRepeatedLinesComeFromTheCache) {
  const TtfFonts::Shaped& a = Fonts().Shape("سائق", 32, true);
  const TtfFonts::Shaped& b = Fonts().Shape("سائق", 32, true);
  // The same address means the second call returned the stored line instead of shaping it again.
  EXPECT_EQ(&a, &b);
  EXPECT_FLOAT_EQ(Fonts().MeasureLine("سائق", 32, true).x, float(a.width));
  EXPECT_TRUE(Fonts().Shape("", 32, false).pieces.empty());
}

struct BidiCase {
  const char* name;
  // UTF-32, so a run's begin and end count code points rather than bytes.
  std::u32string text;
  bool rightToLeft;
  std::vector<std::u32string> runs;  // left to right on screen
};

class Bidi : public ::testing::TestWithParam<BidiCase> {};

TEST_P(Bidi, RunsInScreenOrder) {
  const BidiCase& c = GetParam();
  BidiOrder order = BidiOrder::Of(c.text);
  EXPECT_EQ(order.rightToLeft, c.rightToLeft);
  std::vector<std::u32string> runs;
  // Runs are half open: end is one past the last code point.
  for (const BidiOrder::Run& r : order.runs) runs.push_back(c.text.substr(r.begin, r.end - r.begin));
  EXPECT_EQ(runs, c.runs);
}

// In the Latin line the final "!" follows Arabic but takes the line's direction, so it is a run of
// its own at the right, while the space between two Arabic words stays inside their run. Text
// without letters counts as left to right.
INSTANTIATE_TEST_SUITE_P(
    BidiOrder, Bidi,
    ::testing::Values(BidiCase{"Empty", U"", false, {}}, BidiCase{"NoLetters", U"12 !", false, {U"12 !"}},
                      BidiCase{"Arabic", U"سائق", true, {U"سائق"}},
                      // Spaces between the two directions take the line's.
                      BidiCase{"LatinInArabic", U"سائق Rex تاكسي", true, {U" تاكسي", U"Rex", U"سائق "}},
                      BidiCase{"ArabicInLatin", U"Hi سائق تاكسي!", false, {U"Hi ", U"سائق تاكسي", U"!"}}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace ff
