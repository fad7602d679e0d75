/*
 * Turns a label's text into coloured, translated runs and those into measured lines. Runs() is the
 * source for the layout, the fitted size, the plain text and the reading direction. Runs() and
 * Layout() keep their last result next to a key of the inputs and compare it on each call, so the
 * public fields can be written directly without telling the label. The references they return show
 * new content after a later call that finds a changed key.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Translations.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UnicodeText.h"

namespace ff {

namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of a colour tag starting at i ("<#rrggbb>" = 9), or 0.
size_t ColorTagAt(std::string_view s, size_t i) {
  // The length is tested first, so the fixed offsets up to i + 8 stay inside the text.
  if (i + 9 > s.size() || s[i] != '<' || s[i + 1] != '#' || s[i + 8] != '>') return 0;
  for (size_t k = i + 2; k < i + 8; ++k)
    if (!IsHex(s[k])) return 0;
  return 9;
}

constexpr std::string_view kClose = "</color>";

}  // namespace

std::vector<TextRun> Label::SplitColorTags(std::string_view text, const Color& base) {
  std::vector<TextRun> runs;
  Color current = base;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    // Joins neighbours of one colour: "a</color>b" flushes "a" and "b" both in the base colour and
    // gives the single run "ab".
    if (!runs.empty() && runs.back().color == current)
      runs.back().text += pending;
    else
      runs.push_back({pending, current});
    pending.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (size_t n = ColorTagAt(text, i)) {
        flush();
        // ColorTagAt has already checked the hash sign and six hex digits, so the result is used
        // without a test; the substring leaves out the angle brackets.
        Color c = *Color::FromHex(text.substr(i + 1, 7));
        c.a = base.a;
        current = c;
        i += n;
        continue;
      }
      if (text.substr(i, kClose.size()) == kClose) {
        flush();
        current = base;
        i += kClose.size();
        continue;
      }
    }
    // A "<" that starts no valid tag ends up here too and is kept as text.
    pending += text[i++];
  }
  flush();
  return runs;
}

void Label::SetText(std::string t) {
  text = std::move(t);
  if (resizeToFit) FitToText();
}

std::string Label::Shown() const {
  if (!translate) return text;
  if (!richText) return Translations::Shown(text);
  std::string out;
  for (const TextRun& r : Runs()) out += r.text;
  return out;
}

const std::vector<TextRun>& Label::Runs() const {
  // Static, because the function returns a reference; empty text leaves the kept runs and their
  // key alone.
  static const std::vector<TextRun> kNone;
  if (text.empty()) return kNone;
  // The generation is part of the key, so a language change rebuilds the runs although the text is
  // the same.
  const unsigned language = Translations::Generation();
  RunsKey& k = runsKey_;
  if (k.text == text && k.color == color && k.richText == richText && k.translate == translate &&
      k.language == language)
    return runs_;
  if (!richText) {
    runs_ = {{translate ? Translations::Shown(text) : text, color}};
  } else {
    runs_ = SplitColorTags(text, color);
    // Each stretch of one colour is a text of its own in the language's table.
    if (translate)
      for (TextRun& r : runs_) r.text = Translations::Shown(r.text);
  }
  k = {text, color, richText, translate, language};
  return runs_;
}

TextAlign Label::ReadingAlignment() const {
  // The first letter with a script of its own decides; characters of the skipped groups before it
  // do not count. Decode moves i forward, which is why the loop has no step.
  auto readsFromRight = [&] {
    for (const TextRun& r : Runs())
      for (size_t i = 0; i < r.text.size();) {
        UnicodeText::Script s = UnicodeText::ScriptOf(UnicodeText::Decode(r.text, i));
        if (s == UnicodeText::Script::Common || s == UnicodeText::Script::Inherited ||
            s == UnicodeText::Script::Emoji || s == UnicodeText::Script::Other)
          continue;
        return UnicodeText::RightToLeft(s);
      }
    return false;
  };
  if (!readsFromRight()) return alignment;
  switch (alignment) {
    case TextAlign::TopLeft:
      return TextAlign::TopRight;
    case TextAlign::Left:
      return TextAlign::Right;
    case TextAlign::BottomLeft:
      return TextAlign::BottomRight;
    default:
      return alignment;
  }
}

std::string Label::PlainText() const {
  std::string out;
  for (const TextRun& r : Runs()) out += r.text;
  return out;
}

void Label::FitToText() {
  UIRect* r = gameObject().Get<UIRect>();
  if (!r) return;
  if (wrap) {
    // The lines drawn, so the height fits exactly what is shown; the padding goes above and below.
    Vec2 size = r->Size();
    float height = Layout().Height() + 2 * fitPadding;
    if (height != size.y) r->SetActualSize({size.x, height});
    return;
  }
  const TextMeasurer& m = UISystem::Of(gameObject().engine()).Measurer();
  const float scale = DrawScale();
  // Tags do not change widths here: every run is measured in the label's own font.
  std::string plain = PlainText();
  // The text compared is the translated one, so a language change that alters the wording is
  // measured again.
  if (plain != fitText_ || fontSize != fitFontSize_ || bold != fitBold_ || fitPadding != fitPaddingUsed_ ||
      scale != fitScale_ || &m != fitMeasurer_) {
    // Width 0 breaks at "\n" only. Lines of 300 x 40 with a padding of 10 give 320 x 60.
    TextLayout lines = TextLayout::Build(Runs(), fontSize, bold, 0, m, scale);
    fitSize_ = {lines.Width() + 2 * fitPadding, lines.Height() + 2 * fitPadding};
    fitText_ = std::move(plain);
    fitFontSize_ = fontSize;
    fitBold_ = bold;
    fitPaddingUsed_ = fitPadding;
    fitScale_ = scale;
    fitMeasurer_ = &m;
  }
  // Applied even when nothing was measured again, so a rectangle resized elsewhere returns to the
  // fitted size.
  r->SetActualSize(fitSize_);
}

TextLayout Label::LayoutAt(float width) const {
  const TextMeasurer& m = UISystem::Of(gameObject().engine()).Measurer();
  return TextLayout::Build(Runs(), fontSize, bold, width, m, DrawScale());
}

float Label::DrawScale() const {
  // 0 means that no layout pass has set a scale yet.
  if (drawScale_ > 0) return drawScale_;
  // Not laid out yet (a screen not shown so far): the scale its canvas and the elements above it give it, as
  // the layout pass will find it.
  float s = 1;
  // Starts at the label's own element: a label scaled 0.5 in a panel scaled 2 under a canvas of
  // scale 1.5 gives 0.5 * 2 * 1.5 = 1.5. The root canvas ends the walk before its own local scale
  // is multiplied in.
  for (const Transform* t = &transform(); t; t = t->Parent()) {
    const GameObject& g = t->gameObject();
    if (const Canvas* c = g.Get<Canvas>(); c && c->IsRoot()) return s * c->Scale();
    if (g.Get<UIRect>()) s *= std::fabs(t->LocalScale().y);
  }
  return UISystem::Of(gameObject().engine()).ReferenceScale();
}

const TextLayout& Label::Layout() const {
  const TextMeasurer& m = UISystem::Of(gameObject().engine()).Measurer();
  // A rectangle without width (not laid out yet) breaks at "\n" only.
  float width = 0;
  if (wrap)
    if (const UIRect* r = gameObject().Get<UIRect>()) width = std::max(r->Size().x, 0.0f);
  const float scale = DrawScale();
  LayoutKey& k = layoutKey_;
  const unsigned language = Translations::Generation();
  // The key holds every input of the build. Without wrap the width stays 0, so resizing such a
  // label does not rebuild its lines.
  if (k.text != text || !(k.color == color) || k.fontSize != fontSize || k.width != width || k.bold != bold ||
      k.richText != richText || k.scale != scale || k.measurer != &m || k.language != language ||
      k.translate != translate) {
    layout_ = TextLayout::Build(Runs(), fontSize, bold, width, m, scale);
    k = {text, color, fontSize, width, scale, bold, richText, &m, language, translate};
  }
  return layout_;
}

}  // namespace ff
