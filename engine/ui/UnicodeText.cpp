/*
 * Turns UTF-8 bytes into code points and answers questions text layout asks about them: which
 * script a character belongs to, where user-visible characters begin, and whether a line may break
 * between two neighbours. Bytes pass through one decoder that moves the caller's index forward,
 * and classification then works on single code points. Script lookup is the base for the rest,
 * since both the joining test and the CJK line-break test start from it. The tables are constant
 * and nothing is kept between calls, so calls may come in any order.
 */
#include "engine/ui/UnicodeText.h"

#include <algorithm>
#include <iterator>

namespace ff {
namespace {

using Script = UnicodeText::Script;

// Both ends are inclusive. The lookup examines a single entry, so ranges in the table must not
// overlap, besides being sorted.
struct Range {
  char32_t first, last;
  Script script;
};

// Sorted by first code point; what is not listed is Common below U+0250 (after the Latin letters) and Other
// above.
constexpr Range kScripts[] = {
    {U'A', U'Z', Script::Latin},           {U'a', U'z', Script::Latin},
    {0x00AA, 0x00AA, Script::Latin},       {0x00BA, 0x00BA, Script::Latin},
    {0x00C0, 0x00D6, Script::Latin},       {0x00D8, 0x00F6, Script::Latin},
    {0x00F8, 0x024F, Script::Latin},       {0x0250, 0x02AF, Script::Latin},
    {0x02B0, 0x02FF, Script::Common},      {0x0300, 0x036F, Script::Inherited},
    {0x0370, 0x03FF, Script::Greek},       {0x0400, 0x052F, Script::Cyrillic},
    {0x0531, 0x058F, Script::Armenian},    {0x0591, 0x05C7, Script::Inherited},  // Hebrew points
    {0x05D0, 0x05FF, Script::Hebrew},      {0x0600, 0x060B, Script::Arabic},
    {0x060C, 0x060C, Script::Common},  // Arabic comma
    {0x060D, 0x061A, Script::Arabic},      {0x061B, 0x061B, Script::Common},
    {0x061C, 0x061E, Script::Arabic},      {0x061F, 0x061F, Script::Common},
    {0x0620, 0x063F, Script::Arabic},      {0x0640, 0x0640, Script::Common},  // tatweel
    {0x0641, 0x064A, Script::Arabic},      {0x064B, 0x0655, Script::Inherited},
    {0x0656, 0x066F, Script::Arabic},      {0x0670, 0x0670, Script::Inherited},
    {0x0671, 0x06FF, Script::Arabic},      {0x0750, 0x077F, Script::Arabic},
    {0x08A0, 0x08FF, Script::Arabic},      {0x0900, 0x0950, Script::Devanagari},
    {0x0951, 0x0954, Script::Inherited},   {0x0955, 0x0963, Script::Devanagari},
    {0x0964, 0x0965, Script::Common},  // danda
    {0x0966, 0x097F, Script::Devanagari},  {0x0980, 0x09FF, Script::Bengali},
    {0x0E00, 0x0E7F, Script::Thai},        {0x10A0, 0x10FF, Script::Georgian},
    {0x1100, 0x11FF, Script::Hangul},      {0x1AB0, 0x1AFF, Script::Inherited},
    {0x1C80, 0x1C8F, Script::Cyrillic},    {0x1DC0, 0x1DFF, Script::Inherited},
    {0x1E00, 0x1EFF, Script::Latin},       {0x1F00, 0x1FFF, Script::Greek},
    {0x200C, 0x200D, Script::Inherited},   {0x20D0, 0x20FF, Script::Inherited},
    {0x2600, 0x27BF, Script::Emoji},       {0x2C60, 0x2C7F, Script::Latin},
    {0x2D00, 0x2D2F, Script::Georgian},    {0x2DE0, 0x2DFF, Script::Cyrillic},
    {0x2E80, 0x2FDF, Script::Han},         {0x3005, 0x3005, Script::Han},
    {0x3007, 0x3007, Script::Han},         {0x3021, 0x3029, Script::Han},
    {0x302A, 0x302D, Script::Inherited},   {0x3038, 0x303B, Script::Han},
    {0x3041, 0x3096, Script::Hiragana},    {0x3099, 0x309A, Script::Inherited},
    {0x309D, 0x309F, Script::Hiragana},    {0x30A1, 0x30FA, Script::Katakana},
    {0x30FB, 0x30FC, Script::Common},  // middle dot, prolonged sound mark: used with both kana
    {0x30FD, 0x30FF, Script::Katakana},    {0x3131, 0x318E, Script::Hangul},
    {0x31F0, 0x31FF, Script::Katakana},    {0x3400, 0x4DBF, Script::Han},
    {0x4E00, 0x9FFF, Script::Han},         {0xA640, 0xA69F, Script::Cyrillic},
    {0xA720, 0xA7FF, Script::Latin},       {0xAC00, 0xD7AF, Script::Hangul},
    {0xF900, 0xFAFF, Script::Han},         {0xFB00, 0xFB06, Script::Latin},
    {0xFB1D, 0xFB4F, Script::Hebrew},      {0xFB50, 0xFDFF, Script::Arabic},
    {0xFE00, 0xFE0F, Script::Inherited},   {0xFE20, 0xFE2F, Script::Inherited},
    {0xFE70, 0xFEFF, Script::Arabic},      {0xFF21, 0xFF3A, Script::Latin},
    {0xFF41, 0xFF5A, Script::Latin},       {0xFF66, 0xFF9D, Script::Katakana},
    {0x1F1E6, 0x1F1FF, Script::Emoji},     {0x1F300, 0x1F5FF, Script::Emoji},
    {0x1F600, 0x1F64F, Script::Emoji},     {0x1F680, 0x1F6FF, Script::Emoji},
    {0x1F900, 0x1FAFF, Script::Emoji},     {0x20000, 0x3134F, Script::Han},
    {0xE0100, 0xE01EF, Script::Inherited},
};

// Code points that join the character before them, beyond the Inherited ranges above.
constexpr std::pair<char32_t, char32_t> kExtenders[] = {
    {0x0483, 0x0489}, {0x0610, 0x061A},   {0x06D6, 0x06DC},   {0x06DF, 0x06E4}, {0x06E7, 0x06E8},
    {0x06EA, 0x06ED}, {0x0900, 0x0903},   {0x093A, 0x093C},   {0x093E, 0x094F}, {0x0962, 0x0963},
    {0x0981, 0x0983}, {0x09BC, 0x09BC},   {0x09BE, 0x09CD},   {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F},
};

constexpr bool IsRegionalIndicator(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Hangul is not counted, so two Hangul syllables get no break from this rule. U+30FC needs its own
// test because the table lists it as Common.
bool IsCjk(char32_t c) {
  Script s = UnicodeText::ScriptOf(c);
  if (s == Script::Han || s == Script::Hiragana || s == Script::Katakana) return true;
  // CJK symbols and punctuation, full-width forms.
  return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF) || c == 0x30FC;
}

// Characters a line must not start with (closing punctuation, small kana, prolonged sound mark).
bool NoBreakBefore(char32_t c) {
  // The ASCII marks matter because a break is considered when just one side is CJK: a comma
  // straight after a Han character must stay on its line.
  static constexpr std::u32string_view kClosing =
      U"、。，．・：；？！）」』】〕〉》〗〙〟｝］｠ー々ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ゛゜"
      U"ゝゞヽヾ"
      U"!),.:;?]}";
  return kClosing.find(c) != std::u32string_view::npos;
}

// Characters a line must not end with (opening punctuation).
bool NoBreakAfter(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（「『【〔〈《〖〘〝｛［｟([{";
  return kOpening.find(c) != std::u32string_view::npos;
}

}  // namespace

// Reads one code point at i and moves i past it. i must be below s.size(), since the lead byte is
// read before the length check. Malformed input gives U+FFFD and advances one byte, so a loop over
// the text still ends. For example E3 81 82 gives 3, then 0xC1, then 0x3042, and i grows by 3.
char32_t UnicodeText::Decode(std::string_view s, size_t& i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and spoil
  // the comparisons and shifts.
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  // Number of continuation bytes promised by the lead byte; -1 marks a byte that cannot start a
  // sequence, such as a stray continuation byte.
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? b : 0xFFFD;
  }
  // The mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // continuation bytes.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = byte(i + size_t(k));
    if ((n & 0xC0) != 0x80) {
      // Skips the lead byte alone, so a valid character that follows a broken sequence is still
      // decoded.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (n & 0x3F);
  }
  i += size_t(extra) + 1;
  return c;
}

std::u32string UnicodeText::ToUtf32(std::string_view utf8) {
  std::u32string out;
  // The byte count is an upper bound, as every decoded code point uses at least one byte.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) out.push_back(Decode(utf8, i));
  return out;
}

UnicodeText::Script UnicodeText::ScriptOf(char32_t c) {
  // Finds the first range starting after c, so the one before it is the sole candidate. For U+00B5
  // that is U+00AA to U+00AA, which ends too early, and the fallback below returns Common.
  auto it = std::upper_bound(std::begin(kScripts), std::end(kScripts), c,
                             [](char32_t v, const Range& r) { return v < r.first; });
  if (it != std::begin(kScripts)) {
    const Range& r = *std::prev(it);
    if (c <= r.last) return r.script;
  }
  return c < 0x0250 || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
                 (c >= 0xFF00 && c <= 0xFFEF)
             ? Script::Common
             : Script::Other;
}

const char* UnicodeText::Tag(Script s) {
  switch (s) {
    case Script::Latin:
      return "Latn";
    case Script::Greek:
      return "Grek";
    case Script::Cyrillic:
      return "Cyrl";
    case Script::Armenian:
      return "Armn";
    case Script::Hebrew:
      return "Hebr";
    case Script::Arabic:
      return "Arab";
    case Script::Devanagari:
      return "Deva";
    case Script::Bengali:
      return "Beng";
    case Script::Thai:
      return "Thai";
    case Script::Georgian:
      return "Geor";
    case Script::Hangul:
      return "Hang";
    case Script::Hiragana:
      return "Hira";
    case Script::Katakana:
      return "Kana";
    case Script::Han:
      return "Hani";
    // Common, Inherited, Emoji and Other share this tag, so a script cannot be recovered from its
    // tag.
    default:
      return "Zyyy";
  }
}

bool UnicodeText::ExtendsGrapheme(char32_t c) {
  if (ScriptOf(c) == Script::Inherited) return true;
  // These keep their own script in ScriptOf, so the Inherited test misses them: U+093E is
  // Devanagari yet attaches to the letter before it.
  for (auto [first, last] : kExtenders)
    if (c >= first && c <= last) return true;
  return false;
}

// Returns byte offsets, not code point indexes. Cluster k spans starts[k] to starts[k + 1]; empty
// text gives the single entry 0.
std::vector<size_t> UnicodeText::GraphemeStarts(std::string_view utf8) {
  std::vector<size_t> starts;
  char32_t prev = 0;
  int regionalRun = 0;  // regional indicators in a row so far: they pair into flags
  for (size_t i = 0; i < utf8.size();) {
    size_t at = i;
    char32_t c = Decode(utf8, i);
    // The first character opens a cluster even if it is a combining mark. Anything after a
    // zero-width joiner stays attached, which keeps joined emoji whole. regionalRun counts the
    // indicators before c, so four in a row split as two and two.
    bool joins = !starts.empty() && (ExtendsGrapheme(c) || prev == 0x200D || (prev == U'\r' && c == U'\n') ||
                                     (IsRegionalIndicator(c) && regionalRun % 2 == 1));
    regionalRun = IsRegionalIndicator(c) ? regionalRun + 1 : 0;
    if (!joins) starts.push_back(at);
    prev = c;
  }
  // The closing offset gives the last cluster an end.
  starts.push_back(utf8.size());
  return starts;
}

bool UnicodeText::BreakAllowedBetween(char32_t before, char32_t after) {
  // One CJK side is enough, so Latin next to Han may break, while two non-CJK characters get no
  // break here.
  if (!IsCjk(before) && !IsCjk(after)) return false;
  if (before == U' ' || after == U' ') return false;  // spaces are breaks of their own
  // Between a Han character and a following 。 the answer is false, but between 。 and the next Han
  // character it is true.
  return !NoBreakBefore(after) && !NoBreakAfter(before);
}

}  // namespace ff
