#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/gl/FontSource.h"
#include "engine/ui/Typeface.h"

typedef struct _TTF_Font TTF_Font;

namespace ff {

// The UI's fonts through SDL2_ttf: a fallback chain per weight from a FontSource, each font opened lazily per
// pixel size. A line of text is shaped in pieces: split into runs of one direction (in screen order), then
// into stretches of one script drawn by one font (the first font of the chain with a glyph for each
// character; spaces, digits and marks stay with the font around them), each shaped with its direction and
// script.
class TtfFonts {
 public:
  // A stretch of a line drawn by one font with one direction and script.
  struct Piece {
    TTF_Font* font = nullptr;
    std::string text;
    bool rightToLeft = false;
    const char* script = "Zyyy";
    int width = 0;  // advance in pixels
  };
  // One line shaped: its pieces from left to right on screen.
  struct Shaped {
    std::vector<Piece> pieces;
    bool rightToLeft = false;  // the line's base direction
    int width = 0;
    // The tallest ascent and descent of the fonts used, and the first font's ascent: pieces share one
    // baseline, which sits where the first font's is.
    int ascent = 0, descent = 0, primaryAscent = 0;
  };

  explicit TtfFonts(const Typeface& typeface = {}, const std::string& packedFolder = {});
  explicit TtfFonts(const FontSource& source);
  ~TtfFonts();
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  // False when SDL2_ttf or every font is missing; text is then not drawn and measuring is approximate.
  bool Ready() const { return ready_; }
  // The families of a weight's chain, in order, for logs and tests.
  std::vector<std::string> Families(bool bold) const;
  // The first font of a weight's chain at a pixel size (clamped to [1, 512]); nullptr when not ready.
  TTF_Font* Font(int pixelSize, bool bold);
  // A line shaped at a pixel size; kept for later calls with the same line (a bounded cache).
  const Shaped& Shape(std::string_view utf8, int pixelSize, bool bold);
  // Width of one line of text as shaped and the first font's line height, in pixels.
  Vec2 MeasureLine(std::string_view utf8, int pixelSize, bool bold);
  int LineSkip(int pixelSize, bool bold);
  // Sets a piece's direction and script on its font, before it is measured or drawn.
  static void Apply(const Piece& piece);

 private:
  void Open(const FontSource& source);
  TTF_Font* FontAt(size_t chainIndex, int px, bool bold);
  // The chain index of the font that draws c; `current` is kept when it has c and c need not change font.
  size_t FontFor(char32_t c, long current, int px, bool bold);
  bool Covers(size_t chainIndex, char32_t c, int px, bool bold);
  Shaped ShapeNow(std::string_view utf8, int px, bool bold);

  bool ready_ = false;
  std::vector<FontFile> chains_[2];
  std::map<std::tuple<size_t, int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Shaped> shaped_;
  std::recursive_mutex mutex_;
};

}  // namespace ff
