#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Typeface.h"

namespace ff {

// One font file (a face of it, for collections) in a fallback chain.
struct FontFile {
  std::string path;
  int index = 0;
  std::string family;
  // Whether the face has a glyph for a code point, when the source knows without opening it; empty: the
  // opened face is asked.
  std::function<bool(char32_t)> covers;
  // The face is lighter than the weight asked for (a family with no bold face): SDL2_ttf thickens it.
  bool embolden = false;
};

// Where the UI's fonts come from: the chain of fonts tried for each character, per weight.
class FontSource {
 public:
  // When set (and not empty), the one folder fonts are taken from: the typeface's files, found there.
  static constexpr const char* kFolderVariable = "FF_FONT_DIR";

  virtual ~FontSource() = default;
  // The fonts of regular or bold text, in the order they are tried; empty when none is found.
  virtual std::vector<FontFile> Chain(bool bold) const = 0;
  // What was looked for and where, for a message when nothing is found.
  virtual std::string Looked() const = 0;

  // The source for a typeface: the files in the folder kFolderVariable names when it is set; else the
  // system's font configuration when the build has it; else the files in packedFolder.
  static std::unique_ptr<FontSource> For(const Typeface& typeface, const std::string& packedFolder = {});
};

}  // namespace ff
