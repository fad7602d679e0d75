/*
 * Builds the parts of one layout widget, with the builder picked by kind from a table. A kind is
 * looked up by name, then its build function is called with a WidgetBuild whose object already
 * exists. The builder adds components and child objects, applies theme styles and reads the kind's
 * own fields from the reader. Bad values become problems on that reader and the builder carries on
 * to its end. Actions and grid items go back to the caller through the two callbacks.
 */
#include "engine/ui/LayoutWidgets.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontFitsWidth.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/ViewSlot.h"

namespace ff::layout_widgets {

// A field that cannot be read and an unknown style both give nullptr, but only the unknown style
// adds a problem here. Callers can therefore treat nullptr as "apply nothing".
const Theme::Style* NamedStyle(const Theme& theme, DataReader& w, const char* field) {
  std::string name;
  if (!w.Read(field, name)) return nullptr;
  const Theme::Style* s = theme.FindStyle(name);
  if (!s) w.Problem(field, "a style of " + theme.File() + " (found \"" + name + "\")");
  return s;
}

Label* MakeLabel(GameObject& o, const std::string& text, const Theme::Style* s) {
  Label* l = o.Add<Label>();
  l->text = text;
  if (s) Theme::ApplyText(*l, *s);
  return l;
}

namespace {

// A box only when the style draws one, so a plain container stays invisible.
void BuildPanel(WidgetBuild& b) {
  if (b.style && (b.style->color || b.style->hasShape)) {
    Image* img = b.o.Add<Image>();
    Theme::ApplyBox(*img, *b.style);
  }
}

// Unlike a panel, an image widget gets its Image even without a style.
void BuildImage(WidgetBuild& b) {
  Image* img = b.o.Add<Image>();
  if (b.style) Theme::ApplyBox(*img, *b.style);
}

void BuildLabel(WidgetBuild& b) {
  Label* l = MakeLabel(b.o, b.text, b.style);
  // Read after MakeLabel has applied the style, so the widget's own field has the last word.
  b.w.Read("fit", l->resizeToFit);
  // A longer text (another language, a long name) shrinks to stay in a box that does not grow with it.
  if (!l->resizeToFit) b.o.Add<FontFitsWidth>();
}

// The caption is a child object, so the button's own object can carry the box image while the text
// is inset within it.
void BuildButton(WidgetBuild& b) {
  GameObject* o = &b.o;
  const Theme::Style* style = b.style;
  Image* img = o->Add<Image>();
  if (style) Theme::ApplyBox(*img, *style);
  Button* button = o->Add<Button>();
  bool on = true;
  if (b.w.Read("interactable", on)) button->interactable = on;
  GameObject* t = GameObject::Create("Text", &o->transform());
  const float inset = style && style->textInset ? *style->textInset : 0;
  t->Add<UIRect>()->Fill(inset, 0, inset, 0);
  Label* l = t->Add<Label>();
  l->text = b.text;
  l->bold = true;
  float scale = style && style->captionScale ? *style->captionScale : 0.45f;
  // Needs the widget's size to be set already: a button 100 high gets a 45 font at the default
  // scale of 0.45. The style's text settings are applied afterwards and may replace it.
  l->fontSize = o->Get<UIRect>()->sizeDelta.y * scale;
  if (style) {
    // The theme's style is shared and const, so wrap is cleared on a copy, which keeps a style's
    // wrap setting from reaching the caption.
    Theme::Style caption = *style;
    caption.wrap.reset();
    Theme::ApplyText(*l, caption);
  }
  t->Add<FontFitsWidth>();
  b.readActions("onClick", button, nullptr, nullptr);
}

void BuildSlider(WidgetBuild& b) {
  DataReader& w = b.w;
  GameObject* o = &b.o;
  if (b.style) Theme::ApplyBox(*o->Add<Image>(), *b.style);
  auto* s = o->Add<Slider>();
  w.Read("min", s->minValue, FloatRange{-1e9f, 1e9f});
  w.Read("max", s->maxValue, FloatRange{-1e9f, 1e9f});
  // The negated test also catches equal limits and NaN. Limits are checked after both reads, so a
  // file giving only "min" as 5 is reported against the default max of 1.
  if (!(s->maxValue > s->minValue)) w.Problem("max", "above min");
  w.Read("whole", s->wholeNumbers);
  GameObject* fill = GameObject::Create("Fill", &o->transform());
  fill->Add<UIRect>()->Fill();
  Image* fillImg = fill->Add<Image>();
  fillImg->fillMethod = FillMethod::Horizontal;
  if (const Theme::Style* fs = NamedStyle(b.theme, w, "fillStyle")) Theme::ApplyBox(*fillImg, *fs);
  GameObject* handle = GameObject::Create("Handle", &o->transform());
  // The handle defaults to a square as high as the slider; "handleSize" replaces it.
  float h = o->Get<UIRect>()->sizeDelta.y;
  Vec2 hs{h, h};
  w.Read("handleSize", hs, kSizes);
  UIRect* hr = handle->Add<UIRect>();
  // Centred vertically on the slider's left edge. The slider later moves only the anchors' x, so
  // the y of 0.5 set here stays.
  hr->SetAnchor({0, 0.5f}).SetPivot({0.5f, 0.5f}).SetSize(hs);
  Image* handleImg = handle->Add<Image>();
  if (const Theme::Style* hst = NamedStyle(b.theme, w, "handleStyle")) Theme::ApplyBox(*handleImg, *hst);
  // The parts are linked before the value is set because setting it moves them. The starting value
  // is set without notifying, and actions are read last.
  s->fillImage = fillImg;
  s->handle = hr;
  float v = s->minValue;
  if (w.Read("value", v, FloatRange{-1e9f, 1e9f})) s->SetValueWithoutNotify(v);
  b.readActions("onChange", nullptr, s, nullptr);
}

void BuildInput(WidgetBuild& b) {
  DataReader& w = b.w;
  GameObject* o = &b.o;
  const Theme::Style* style = b.style;
  if (style) Theme::ApplyBox(*o->Add<Image>(), *style);
  // The placeholder text is read before its label is made, since the label takes its text from the
  // field. Both labels are linked before SetText is called.
  auto* field = o->Add<InputField>();
  w.Read("placeholder", field->placeholder);
  w.Read("limit", field->characterLimit, IntRange{0, 100000});
  const float inset = style && style->textInset ? *style->textInset : 0;
  GameObject* ph = GameObject::Create("Placeholder", &o->transform());
  ph->Add<UIRect>()->Fill(inset, 0, inset, 0);
  field->placeholderLabel = MakeLabel(*ph, field->placeholder, NamedStyle(b.theme, w, "placeholderStyle"));
  GameObject* tx = GameObject::Create("Text", &o->transform());
  tx->Add<UIRect>()->Fill(inset, 0, inset, 0);
  field->textLabel = MakeLabel(*tx, "", NamedStyle(b.theme, w, "textStyle"));
  field->SetText(b.text);
  b.readActions("onEndEdit", nullptr, nullptr, field);
}

void BuildGrid(WidgetBuild& b) {
  DataReader& w = b.w;
  if (b.style && (b.style->color || b.style->hasShape)) Theme::ApplyBox(*b.o.Add<Image>(), *b.style);
  auto* g = b.o.Add<GridLayout>();
  w.Read("cell", g->cellSize, kSizes);
  w.Read("spacing", g->spacing, kSizes);
  w.Read("padding", g->padding, kSizes);
  w.Read("columns", g->columns, IntRange{0, 1000});
  w.Read("fitHeight", g->fitHeight);
  if (w.Has("item")) {
    std::string id;
    // Copies are requested by grid id, so an item in a grid without one could not be looked up.
    if (!w.Read("id", id)) w.Problem("item", "given to a grid with an id, which copies are made by");
    // The item is built only as copies; here it is only checked to be a widget object.
    w.Object("item", [](DataReader&) {});
    b.keepItem(id);
  }
}

void BuildView(WidgetBuild& b) {
  b.o.Add<ViewSlot>();
}

}  // namespace

// The kind's field list decides this, so adding "text" to a table entry is enough to change the
// answer.
bool WidgetKind::TakesText() const {
  return std::find(fields.begin(), fields.end(), "text") != fields.end();
}

// Built on the first call and constant from then on, so pointers into it stay valid. The order
// here is also the order of the names in WidgetKindList.
const std::vector<WidgetKind>& WidgetKinds() {
  static const std::vector<WidgetKind> kinds = {
      {"panel", {}, BuildPanel},
      {"image", {}, BuildImage},
      {"label", {"text", "fit"}, BuildLabel},
      {"button", {"text", "onClick", "interactable"}, BuildButton},
      {"slider",
       {"onChange", "min", "max", "value", "whole", "fillStyle", "handleStyle", "handleSize"},
       BuildSlider},
      {"input", {"text", "placeholder", "limit", "textStyle", "placeholderStyle", "onEndEdit"}, BuildInput},
      {"grid", {"cell", "spacing", "padding", "columns", "fitHeight", "item"}, BuildGrid},
      {"view", {}, BuildView},
  };
  return kinds;
}

const WidgetKind* FindWidgetKind(std::string_view name) {
  for (const WidgetKind& k : WidgetKinds())
    if (k.name == name) return &k;
  return nullptr;
}

// The span points into a static list, so callers may keep it. Deriving the names from the table
// keeps the two from drifting apart.
std::span<const std::string_view> WidgetKindNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const WidgetKind& k : WidgetKinds()) out.push_back(k.name);
    return out;
  }();
  return names;
}

std::string WidgetKindList() {
  std::span<const std::string_view> names = WidgetKindNames();
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // The first name gets no separator and the last gets " or ": with three names a, b and c the
    // result is "a, b or c".
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

}  // namespace ff::layout_widgets
