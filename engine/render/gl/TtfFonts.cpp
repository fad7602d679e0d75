/*
 * Turns UTF-8 lines into pieces that SDL2_ttf can shape and measure, choosing a font from a
 * fallback chain for each character. Open fills a regular and a bold chain once, and every later
 * call depends on the ready flag it sets. Shape looks a line up in the cache and on a miss has
 * ShapeNow split it by direction, then by font and script. FontFor, Covers and FontAt serve that
 * split and open fonts on demand. Fonts and shaped lines are shared state, so Font and Shape take
 * the mutex before they touch them.
 */
#include "engine/render/gl/TtfFonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/gl/BidiOrder.h"
#include "engine/ui/UnicodeText.h"

namespace ff {
namespace {

using Script = UnicodeText::Script;

// Shaped lines kept; beyond this many the cache starts again (a screen shows a few hundred).
constexpr size_t kMaxShaped = 4096;

// Characters that take the script of the text around them (Other: scripts the tables do not know).
bool Neutral(Script s) {
  return s == Script::Common || s == Script::Inherited || s == Script::Other;
}

}  // namespace

TtfFonts::TtfFonts(const Typeface& typeface, const std::string& packedFolder) {
  Open(*FontSource::For(typeface, packedFolder));
}

TtfFonts::TtfFonts(const FontSource& source) {
  Open(source);
}

void TtfFonts::Open(const FontSource& source) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Warning(std::string("Text disabled: SDL2_ttf failed to start: ") + TTF_GetError());
    return;
  }
  chains_[0] = source.Chain(false);
  chains_[1] = source.Chain(true);
  if (chains_[1].empty()) chains_[1] = chains_[0];
  // Fonts that do not open are dropped from the front of each chain, so its first is the one that draws by
  // default; the others are opened when a character needs them.
  for (bool bold : {false, true}) {
    // The bool is the index: false picks the regular chain 0, true the bold chain 1.
    auto& chain = chains_[bold];
    while (!chain.empty()) {
      // A trial open at size 16, closed again at once; the fonts used for drawing are opened by
      // FontAt at their own sizes.
      if (TTF_Font* f = TTF_OpenFontIndex(chain.front().path.c_str(), 16, chain.front().index)) {
        TTF_CloseFont(f);
        break;
      }
      Log::Warning("Font " + chain.front().path + " left out: " + TTF_GetError());
      chain.erase(chain.begin());
    }
  }
  ready_ = !chains_[0].empty();
  if (!ready_) {
    Log::Warning("Text disabled: " + source.Looked());
    return;
  }
  // Needed a second time: the loop above may have dropped every bold font, and by now the regular
  // chain holds a first font that opens.
  if (chains_[1].empty()) chains_[1] = chains_[0];
  std::string first;
  for (size_t i = 0; i < std::min<size_t>(chains_[0].size(), 4); ++i)
    first += (i ? ", " : "") + chains_[0][i].family;
  Log::Info("Fonts: " + first +
            (chains_[0].size() > 4
                 ? " and " + std::to_string(chains_[0].size() - 4) + " more for missing glyphs"
                 : std::string()));
}

TtfFonts::~TtfFonts() {
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

std::vector<std::string> TtfFonts::Families(bool bold) const {
  std::vector<std::string> out;
  for (const FontFile& f : chains_[bold]) out.push_back(f.family);
  return out;
}

// Opens a font once per chain index, size and weight. A failure is stored as nullptr too, so it is
// logged once and not tried again for that key. It takes no lock itself: its callers run under the
// mutex that Font or Shape holds.
TTF_Font* TtfFonts::FontAt(size_t i, int px, bool bold) {
  auto key = std::make_tuple(i, px, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const FontFile& file = chains_[bold][i];
  TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), px, file.index);
  if (!f) Log::Warning("Font " + file.path + " failed to open: " + TTF_GetError());
  if (f && file.embolden) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  fonts_[key] = f;
  return f;
}

TTF_Font* TtfFonts::Font(int px, bool bold) {
  if (!ready_) return nullptr;
  std::lock_guard lock(mutex_);
  return FontAt(0, std::clamp(px, 1, 512), bold);
}

// A file that brings its own coverage test is asked directly, which avoids opening the font just
// to look for a glyph.
bool TtfFonts::Covers(size_t i, char32_t c, int px, bool bold) {
  const FontFile& file = chains_[bold][i];
  if (file.covers) return file.covers(c);
  TTF_Font* f = FontAt(i, px, bold);
  return f && TTF_GlyphIsProvided32(f, c);
}

// Marks with the Inherited script stay with the current font without a coverage check, so they are
// not parted from their base character. Common characters stay only if the font has them. Anything
// else searches the chain from the front, so text returns to an earlier font as soon as that one
// covers it.
size_t TtfFonts::FontFor(char32_t c, long current, int px, bool bold) {
  Script s = UnicodeText::ScriptOf(c);
  if (current >= 0 &&
      (s == Script::Inherited || (s == Script::Common && Covers(size_t(current), c, px, bold))))
    return size_t(current);
  for (size_t i = 0; i < chains_[bold].size(); ++i)
    if (Covers(i, c, px, bold) && FontAt(i, px, bold)) return i;
  // No font has it: the current font (or the first) draws its missing-glyph box.
  return current >= 0 ? size_t(current) : 0;
}

// Does the work behind Shape and must run with the mutex held. An empty line returns after the
// first font's metrics are set, so it still has a height but no pieces.
TtfFonts::Shaped TtfFonts::ShapeNow(std::string_view utf8, int px, bool bold) {
  Shaped out;
  TTF_Font* primary = FontAt(0, px, bold);
  if (!primary) return out;
  out.primaryAscent = out.ascent = TTF_FontAscent(primary);
  // SDL2_ttf gives the descent as a negative offset below the baseline; it is kept here as a
  // positive distance.
  out.descent = -TTF_FontDescent(primary);
  if (utf8.empty()) return out;

  std::u32string text;
  std::vector<size_t> bytes;  // where each code point starts, and the end
  for (size_t i = 0; i < utf8.size();) {
    bytes.push_back(i);
    text.push_back(UnicodeText::Decode(utf8, i));
  }
  // The extra end entry lets any range of code points be cut out of the bytes: a one-byte letter
  // followed by a two-byte one gives 0, 1, 3, and the second letter is bytes 1 to 3.
  bytes.push_back(utf8.size());

  BidiOrder order = BidiOrder::Of(text);
  out.rightToLeft = order.rightToLeft;
  for (const BidiOrder::Run& run : order.runs) {
    std::vector<Piece> pieces;
    long font = -1;
    Script script = Script::Common;
    size_t start = run.begin;
    // Closes the stretch from start up to end as one piece and moves start on. Empty stretches,
    // and those before any font is chosen, add nothing.
    auto flush = [&](size_t end) {
      if (end <= start || font < 0) return;
      Piece p;
      p.font = FontAt(size_t(font), px, bold);
      p.text = std::string(utf8.substr(bytes[start], bytes[end] - bytes[start]));
      p.rightToLeft = run.rightToLeft;
      p.script = UnicodeText::Tag(script);
      pieces.push_back(std::move(p));
      start = end;
    };
    for (size_t i = run.begin; i < run.end; ++i) {
      Script s = UnicodeText::ScriptOf(text[i]);
      long f = long(FontFor(text[i], font, px, bold));
      // A script change counts only between two known scripts. Neutral characters never split a
      // piece by themselves, so Latin, a space and Latin again stay together, while Latin followed
      // by Cyrillic is cut even if one font has both.
      bool newScript = !Neutral(s) && script != Script::Common && s != script;
      if (i > start && (f != font || newScript)) {
        flush(i);
        script = Script::Common;
      }
      // The first character with a script of its own names the piece, so leading digits or spaces
      // join the text that follows them when the font is the same.
      if (!Neutral(s) && script == Script::Common) script = s;
      font = f;
    }
    flush(run.end);
    // A right-to-left run's pieces follow each other from the right.
    if (run.rightToLeft) std::reverse(pieces.begin(), pieces.end());
    for (Piece& p : pieces) {
      // Direction and script are settings on the shared font, and another piece may have changed
      // them, so they are set right before measuring.
      Apply(p);
      int w = 0, h = 0;
      if (p.font && TTF_SizeUTF8(p.font, p.text.c_str(), &w, &h) == 0) p.width = w;
      out.width += p.width;
      if (p.font) {
        out.ascent = std::max(out.ascent, TTF_FontAscent(p.font));
        out.descent = std::max(out.descent, -TTF_FontDescent(p.font));
      }
      out.pieces.push_back(std::move(p));
    }
  }
  return out;
}

void TtfFonts::Apply(const Piece& p) {
  if (!p.font) return;
  TTF_SetFontDirection(p.font, p.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(p.font, p.script);
}

const TtfFonts::Shaped& TtfFonts::Shape(std::string_view utf8, int px, bool bold) {
  static const Shaped kNone;
  if (!ready_) return kNone;
  px = std::clamp(px, 1, 512);
  std::lock_guard lock(mutex_);
  // The separator keeps text and size apart: without it "a1" at size 6 and "a" at size 16 would
  // both give "a16".
  std::string key(utf8);
  key += '\x1f';
  key += std::to_string(px);
  key += bold ? 'b' : 'r';
  auto it = shaped_.find(key);
  if (it != shaped_.end()) return it->second;
  // Clearing ends every reference handed out before, so a caller should use a shaped line before
  // it asks for more. Short of that, references hold, as unordered_map keeps its elements in place
  // when it grows.
  if (shaped_.size() >= kMaxShaped) shaped_.clear();
  return shaped_.emplace(std::move(key), ShapeNow(utf8, px, bold)).first->second;
}

Vec2 TtfFonts::MeasureLine(std::string_view utf8, int px, bool bold) {
  // An estimate without fonts that counts bytes, not characters: 10 bytes at size 20 measure 110
  // by 24.
  if (!ready_) return {0.55f * px * float(utf8.size()), 1.2f * px};
  return {float(Shape(utf8, px, bold).width), float(LineSkip(px, bold))};
}

int TtfFonts::LineSkip(int px, bool bold) {
  TTF_Font* f = Font(px, bold);
  return f ? TTF_FontLineSkip(f) : int(std::lround(1.2f * px));
}

}  // namespace ff
