#pragma once
#include <string>
#include <vector>

#include "engine/render/gl/FontSource.h"

namespace ff {

// The typeface's font files, found in one folder: the fonts a build packs with its content, or a folder given
// to a run. A file that is missing or no regular file is left out of the chain.
class PackedFontSource : public FontSource {
 public:
  PackedFontSource(const Typeface& typeface, std::string folder);
  std::vector<FontFile> Chain(bool bold) const override;
  std::string Looked() const override;

 private:
  Typeface typeface_;
  std::string folder_;
};

}  // namespace ff
