#pragma once
#include <string>
#include <vector>

#include "engine/render/gl/FontSource.h"

namespace ff {

// Fonts found the way desktop programs find them, through the system's font configuration: each family of
// the typeface at its weight (a family that is not installed is skipped, not replaced by a look-alike), then
// every other installed font that adds glyphs, in the configuration's order of preference. What a typeface
// finds is kept for the rest of the run.
class FontconfigSource : public FontSource {
 public:
  explicit FontconfigSource(const Typeface& typeface) : typeface_(typeface) {}
  std::vector<FontFile> Chain(bool bold) const override;
  std::string Looked() const override;

 private:
  std::vector<FontFile> Look(bool bold) const;
  Typeface typeface_;
};

}  // namespace ff
