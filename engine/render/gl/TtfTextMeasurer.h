#pragma once
#include <memory>
#include <string_view>

#include "engine/render/gl/TtfFonts.h"
#include "engine/ui/TextMeasurer.h"

namespace ff {

// The UI's text measurer backed by the real fonts; "\n" starts a new line.
class TtfTextMeasurer : public TextMeasurer {
 public:
  explicit TtfTextMeasurer(std::shared_ptr<TtfFonts> fonts) : fonts_(std::move(fonts)) {}
  Vec2 Measure(std::string_view utf8, float fontSize, bool bold) const override;

 private:
  std::shared_ptr<TtfFonts> fonts_;
};

}  // namespace ff
