/*
 * Checks the handling of text below the level of words: the script of a code point, decoding UTF-8
 * with malformed bytes replaced, and the places where a reader sees a new character begin. The
 * tests run tables of inputs through static functions and share no state.
 */
#include "engine/ui/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ff {
namespace {

using Script = UnicodeText::Script;

TEST(UnicodeText, ScriptsOfTheLettersPlayersWrite) {
  // Combining marks are Inherited, as they take the script of the letter they sit on. The Arabic
  // comma and the long vowel mark are Common because more than one script uses them.
  const std::pair<char32_t, Script> cases[] = {
      {U'a', Script::Latin},          {U'é', Script::Latin},          {U' ', Script::Common},
      {U'7', Script::Common},         {U'Ω', Script::Greek},          {U'Ж', Script::Cyrillic},
      {U'ש', Script::Hebrew},         {U'ق', Script::Arabic},         {U'\u064E', Script::Inherited},
      {U'،', Script::Common},         {U'क', Script::Devanagari},     {U'竜', Script::Han},
      {U'の', Script::Hiragana},      {U'タ', Script::Katakana},      {U'한', Script::Hangul},
      {U'\U0001F996', Script::Emoji}, {U'\u0301', Script::Inherited}, {U'ー', Script::Common},
      {U'\uE000', Script::Other},
  };
  for (auto [c, script] : cases) EXPECT_EQ(UnicodeText::ScriptOf(c), script) << std::hex << uint32_t(c);
  EXPECT_STREQ(UnicodeText::Tag(Script::Arabic), "Arab");
  EXPECT_STREQ(UnicodeText::Tag(Script::Common), "Zyyy");
  EXPECT_TRUE(UnicodeText::RightToLeft(Script::Hebrew));
  EXPECT_FALSE(UnicodeText::RightToLeft(Script::Han));
}

TEST(UnicodeText, MalformedBytesDecodeAsReplacementAndMoveOn) {
  // In order: a lead byte alone, a three-byte sequence cut short, a byte UTF-8 never uses, a
  // continuation byte alone, and a lead byte followed by ASCII.
  const std::string cases[] = {"\xC3", "\xE6\x81", "\xFF", "\x80", "\xE6\x41\x42"};
  for (const std::string& s : cases) {
    std::u32string out = UnicodeText::ToUtf32(s);
    ASSERT_FALSE(out.empty()) << s;
    EXPECT_EQ(out.front(), U'\uFFFD');
  }
  EXPECT_EQ(UnicodeText::ToUtf32("a\xE6\x81\x90z"), U"a恐z");
}

TEST(UnicodeText, GraphemesKeepMarksJoinersFlagsAndModifiers) {
  struct Case {
    std::string text;
    std::vector<size_t> starts;
  };
  // Starts are byte offsets and end with the text's length, so an empty text gives {0}. The
  // firefighter takes 4 + 3 + 4 = 11 bytes with its joiner.
  const Case cases[] = {
      {"", {0}},
      {"ab", {0, 1, 2}},
      {"e\u0301x", {0, 3, 4}},                                   // e + combining acute
      {"\U0001F469\u200D\U0001F692!", {0, 11, 12}},              // woman firefighter
      {"\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA", {0, 8, 16}},  // two flags
      {"\U0001F44D\U0001F3FD", {0, 8}},                          // a skin tone modifier
      {"\u0643\u064E\u062A", {0, 4, 6}},                         // kaf with fatha, teh
      {"\u0915\u093F", {0, 6}},                                  // Devanagari ka + vowel sign i
  };
  for (const Case& c : cases) EXPECT_EQ(UnicodeText::GraphemeStarts(c.text), c.starts) << c.text;
}

}  // namespace
}  // namespace ff
