#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vec3.h"

typedef struct _TTF_Font TTF_Font;

namespace ff {

// The UI fonts (DejaVu Sans and DejaVu Sans Bold) through SDL2_ttf, opened lazily per pixel size.
class TtfFonts {
 public:
  static constexpr const char* kRegularFile = "DejaVuSans.ttf";
  static constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
  // When set (and not empty), the one folder the fonts are looked for in.
  static constexpr const char* kFolderVariable = "FF_FONT_DIR";

  // The folders looked in, in order.
  static std::vector<std::string> SearchFolders();
  // The path of file in the first folder that holds it; empty when none does.
  static std::string FindFont(const std::string& file);

  TtfFonts();
  ~TtfFonts();
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  // False when SDL2_ttf or the font files are missing; text is then not drawn and measuring is approximate.
  bool Ready() const { return ready_; }
  // pixelSize is clamped to [1, 512]. nullptr when not ready.
  TTF_Font* Font(int pixelSize, bool bold);
  // Width of one line of text and the font's line height, in pixels.
  Vec2 MeasureLine(std::string_view utf8, int pixelSize, bool bold);
  int LineSkip(int pixelSize, bool bold);

 private:
  bool ready_ = false;
  std::string regularPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::mutex mutex_;
};

}  // namespace ff
