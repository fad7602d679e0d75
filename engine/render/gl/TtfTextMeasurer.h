#pragma once
#include <memory>
#include <string_view>

#include "engine/render/gl/TtfFonts.h"
#include "engine/ui/TextMeasurer.h"

namespace ff {

// The UI's text measurer backed by the real fonts. Text is drawn at the nearest whole pixel size, so a size
// is measured as drawn: the advance and line skip of the font at that whole size. The approximate metrics of
// the base class when the fonts are missing.
class TtfTextMeasurer : public TextMeasurer {
 public:
  explicit TtfTextMeasurer(std::shared_ptr<TtfFonts> fonts) : fonts_(std::move(fonts)) {}
  float LineWidth(std::string_view utf8, float fontSize, bool bold) const override;
  float LineHeight(float fontSize, bool bold) const override;

 private:
  std::shared_ptr<TtfFonts> fonts_;
};

}  // namespace ff
