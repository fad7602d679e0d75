#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

// What text layout and shaping need to know of a code point, from compact tables of the scripts players
// write in: its script, whether it joins the character before it into one grapheme (a user-perceived
// character, never cut), and where a line may break without a space (between ideographs and kana, not
// before closing or after opening punctuation).
class UnicodeText {
 public:
  enum class Script {
    Common,     // spaces, digits, punctuation: take the script of the text around them
    Inherited,  // combining marks: take the script of their base
    Latin,
    Greek,
    Cyrillic,
    Armenian,
    Hebrew,
    Arabic,
    Devanagari,
    Bengali,
    Thai,
    Georgian,
    Hangul,
    Hiragana,
    Katakana,
    Han,
    Emoji,
    Other,
  };

  // The code point at byte i of utf8 and the index of the byte after it; a malformed byte reads as U+FFFD
  // and is one byte long, so decoding always moves on.
  static char32_t Decode(std::string_view utf8, size_t& i);
  static std::u32string ToUtf32(std::string_view utf8);

  static Script ScriptOf(char32_t c);
  // The ISO 15924 tag shapers take ("Latn", "Arab", "Hani" ...); "Zyyy" for Common, Inherited and Other.
  static const char* Tag(Script s);
  // Written from right to left.
  static bool RightToLeft(Script s) { return s == Script::Hebrew || s == Script::Arabic; }

  // c belongs to the grapheme of the character before it: a combining mark, a joiner or a variation selector,
  // an emoji modifier or tag, or anything right after a zero-width joiner (checked by the caller).
  static bool ExtendsGrapheme(char32_t c);
  // Byte offsets of every grapheme start in utf8, and utf8.size() at the end.
  static std::vector<size_t> GraphemeStarts(std::string_view utf8);

  // A line may break between before and after with no space: either is an ideograph, kana or a CJK symbol,
  // after is not closing punctuation or a small kana, and before is not opening punctuation.
  static bool BreakAllowedBetween(char32_t before, char32_t after);
};

}  // namespace ff
