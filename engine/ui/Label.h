#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/ui/TextAlign.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextRun.h"

namespace ff {

// Text in a UIRect.
//
// Inline colour tags: "<#rrggbb>" (a hash sign and exactly six hex digits in angle brackets, either case)
// switches the colour of the text that follows, until the next colour tag, a closing "</color>" (back to the
// label's own colour) or the end of the text. The tag's alpha is the label colour's alpha. Anything else in
// angle brackets, a malformed tag included, is ordinary text. With richText off tags are shown as typed.
class Label : public Component {
  FF_COMPONENT(Label)
 public:
  std::string text;
  float fontSize = 36;  // reference pixels
  Color color = Color::White();
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  bool wrap = false;     // break lines at the rectangle's width
  bool richText = true;  // interpret colour tags
  // Show the text through the current language's table (Translations); off for what a player typed.
  bool translate = true;
  // The rectangle takes the size of the text (measured by the UI system's text measurer) whenever the label
  // is laid out or its text is set. A wrapping label keeps its width and takes the height of its lines.
  bool resizeToFit = false;
  // Padding added around the text when resizing to fit (each side; above and below only when wrapping),
  // reference pixels.
  float fitPadding = 0;

  void SetText(std::string t);
  const std::string& Text() const { return text; }
  // The text as shown split by colour tags; adjacent stretches of one colour are merged, empty ones dropped.
  // Kept until one of those changes.
  const std::vector<TextRun>& Runs() const;
  // The text without its tags, as a reader sees it (in the current language).
  std::string PlainText() const;
  // The text as shown, without its tags: each stretch of one colour through the current language's table
  // unless translate is off.
  std::string Shown() const;
  // The alignment the text is drawn with: a text that reads from the right (its first letter is Arabic or
  // Hebrew) starts at the right where the label's alignment puts it at the left; centred and right-aligned
  // text stays where it is.
  TextAlign ReadingAlignment() const;
  // Resizes the rectangle to the measured text now.
  void FitToText();

  // The text in lines as it is drawn: broken at "\n" and, with wrap on, at the rectangle's width, measured by
  // the UI system's text measurer in reference pixels. Kept until the text, its style, the width or the
  // measurer change.
  const TextLayout& Layout() const;
  // The height of those lines (all of them, whatever the rectangle's height), reference pixels.
  float WrappedHeight() const { return Layout().Height(); }
  // The lines the text would have at another width (<= 0: broken at "\n" only).
  TextLayout LayoutAt(float width) const;

  // Window pixels per reference pixel the label is drawn at: its canvas's scale times its element's own
  // scale. Text is measured at the font size it is drawn at, so what is drawn is as wide as laid out. Set by
  // the UI system's layout pass; until the first one, found from the canvas and the elements above.
  float DrawScale() const;
  void SetDrawScale(float scale) { drawScale_ = scale; }

  static std::vector<TextRun> SplitColorTags(std::string_view text, const Color& base);

 private:
  // What the last fit measured, so layout passes re-measure only after a change.
  std::string fitText_;
  float fitFontSize_ = -1, fitPaddingUsed_ = -1;
  bool fitBold_ = false;
  float fitScale_ = 0;
  const void* fitMeasurer_ = nullptr;
  Vec2 fitSize_;

  struct LayoutKey {
    std::string text;
    Color color;
    float fontSize = -1, width = -1, scale = 0;
    bool bold = false, richText = false;
    const void* measurer = nullptr;
    unsigned language = 0;
    bool translate = true;
  };
  // The runs last shown, kept until the text, its colour or the language change.
  struct RunsKey {
    std::string text;
    Color color;
    bool richText = false, translate = false;
    unsigned language = ~0u;
  };
  mutable RunsKey runsKey_;
  mutable std::vector<TextRun> runs_;
  mutable LayoutKey layoutKey_;
  mutable TextLayout layout_;
  float drawScale_ = 0;
};

}  // namespace ff
