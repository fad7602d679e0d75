#include "engine/render/gl/TtfFonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace ff {
namespace {

bool Exists(const std::string& p) {
  return std::ifstream(p).good();
}

}  // namespace

std::vector<std::string> TtfFonts::SearchFolders() {
  if (const char* only = std::getenv(kFolderVariable); only && *only) return {only};
  return {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/local/share/fonts",
          "/usr/share/fonts/TTF"};
}

std::string TtfFonts::FindFont(const std::string& file) {
  for (const std::string& d : SearchFolders())
    if (Exists(d + "/" + file)) return d + "/" + file;
  return {};
}

TtfFonts::TtfFonts() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Warning(std::string("Text disabled: SDL2_ttf failed to start: ") + TTF_GetError());
    return;
  }
  regularPath_ = FindFont(kRegularFile);
  boldPath_ = FindFont(kBoldFile);
  if (boldPath_.empty()) boldPath_ = regularPath_;
  ready_ = !regularPath_.empty();
  if (!ready_) Log::Warning(std::string("Text disabled: ") + kRegularFile + " not found");
}

TtfFonts::~TtfFonts() {
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font* TtfFonts::Font(int px, bool bold) {
  if (!ready_) return nullptr;
  px = std::clamp(px, 1, 512);
  std::lock_guard lock(mutex_);
  auto key = std::make_pair(px, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), px);
  if (!f) Log::Warning(std::string("Font failed to open: ") + TTF_GetError());
  fonts_[key] = f;
  return f;
}

Vec2 TtfFonts::MeasureLine(std::string_view utf8, int px, bool bold) {
  TTF_Font* f = Font(px, bold);
  if (!f) return {0.55f * px * float(utf8.size()), 1.2f * px};
  int w = 0, h = 0;
  std::string s(utf8);
  if (!s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return {float(w), float(TTF_FontLineSkip(f))};
}

int TtfFonts::LineSkip(int px, bool bold) {
  TTF_Font* f = Font(px, bold);
  return f ? TTF_FontLineSkip(f) : int(std::lround(1.2f * px));
}

}  // namespace ff
