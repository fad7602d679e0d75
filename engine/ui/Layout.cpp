#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiFileReader.h"
#include "engine/ui/ViewSlot.h"

namespace ff {

namespace {

using Json = UiFileReader::Json;

constexpr int kMaxDepth = 32;
constexpr int kMaxWidgets = 4096;
constexpr float kMaxPixels = 100000;

struct PendingAction {
  std::string file, place, field, action;
  Ref<Button> button;
  Ref<Slider> slider;
  Ref<InputField> input;
  const std::map<std::string, Ref<GameObject>, std::less<>>* ids =
      nullptr;  // where "open"/"close" look first
};

}  // namespace

struct Layout::Impl {
  explicit Impl(const Theme& t) : theme(t) {}
  const Theme& theme;
  std::vector<std::unique_ptr<std::string>> files;  // stable names for the readers
  std::map<std::string, Ref<GameObject>, std::less<>> ids;
  std::map<std::string, std::string, std::less<>> idFiles;
  struct GridItem {
    const std::string* file;
    std::string place;
    Json widget;
  };
  std::map<std::string, GridItem, std::less<>> items;  // by grid id
  std::map<const GameObject*, std::map<std::string, Ref<GameObject>, std::less<>>> itemIds;
  std::vector<PendingAction> pending;
  int built = 0;

  // Building one file (or one grid item): ids go to `into`.
  struct Pass {
    const std::string& file;
    std::map<std::string, Ref<GameObject>, std::less<>>& into;
    bool global;
  };

  GameObject* Build(const Pass& pass, const Json& w, Transform& parent, const std::string& parentPlace,
                    int depth);
  void Place(const UiFileReader& r, const Json& w, GameObject& o);
  void ReadActions(const Pass& pass, const UiFileReader& r, const Json& w, std::string_view field,
                   Button* button, Slider* slider, InputField* input);
  void Resolve(PendingAction& a, Engine& engine);
};

namespace {

const Theme::Style* StyleOf(const Theme& theme, const UiFileReader& r, const Json& w) {
  std::string name;
  if (!r.Read(w, "style", name)) return nullptr;
  const Theme::Style* s = theme.FindStyle(name);
  if (!s) r.Fail("style", "unknown style \"" + name + "\" (not in " + theme.File() + ")");
  return s;
}

const Theme::Style* NamedStyle(const Theme& theme, const UiFileReader& r, const Json& w,
                               std::string_view field) {
  std::string name;
  if (!r.Read(w, field, name)) return nullptr;
  const Theme::Style* s = theme.FindStyle(name);
  if (!s) r.Fail(field, "unknown style \"" + name + "\" (not in " + theme.File() + ")");
  return s;
}

Label* MakeLabel(GameObject& o, const std::string& text, const Theme::Style* s) {
  Label* l = o.Add<Label>();
  l->text = text;
  if (s) Theme::ApplyText(*l, *s);
  return l;
}

}  // namespace

void Layout::Impl::Place(const UiFileReader& r, const Json& w, GameObject& o) {
  UIRect* rect = o.Get<UIRect>();
  if (!rect) rect = o.Add<UIRect>();
  bool placed = w.contains("anchor") || w.contains("anchorMin") || w.contains("anchorMax") ||
                w.contains("size") || w.contains("offset") || w.contains("pivot");
  if (auto f = w.find("fill"); f != w.end()) {
    if (placed) r.Fail("fill", "a filling widget takes no anchor, pivot, offset or size");
    float in[4] = {0, 0, 0, 0};
    if (f->is_array() && f->size() == 4) {
      for (int i = 0; i < 4; ++i) {
        if (!(*f)[i].is_number()) r.Fail("fill", "expected true or four insets [left, top, right, bottom]");
        double v = (*f)[i].get<double>();
        if (!(v >= -kMaxPixels && v <= kMaxPixels)) r.Fail("fill", "inset out of range");
        in[i] = static_cast<float>(v);
      }
    } else if (!f->is_boolean() || !f->get<bool>()) {
      r.Fail("fill", "expected true or four insets [left, top, right, bottom]");
    }
    rect->Fill(in[0], in[1], in[2], in[3]);
    return;
  }
  if (!placed) {
    rect->Fill();  // a plain container covers its parent
    return;
  }
  Vec2 anchor{0.5f, 0.5f}, min, max, pivot, offset{0, 0}, size{100, 100};
  bool hasAnchor = r.Read(w, "anchor", anchor, -10, 10);
  min = max = anchor;
  bool hasMin = r.Read(w, "anchorMin", min, -10, 10), hasMax = r.Read(w, "anchorMax", max, -10, 10);
  if (hasAnchor && (hasMin || hasMax)) r.Fail("anchor", "give either anchor or anchorMin and anchorMax");
  if (hasMin != hasMax) r.Fail(hasMin ? "anchorMax" : "anchorMin", "anchorMin and anchorMax go together");
  pivot = hasMin ? Vec2(0.5f, 0.5f) : anchor;
  r.Read(w, "pivot", pivot, -10, 10);
  r.Read(w, "offset", offset, -kMaxPixels, kMaxPixels);
  r.Read(w, "size", size, hasMin ? -kMaxPixels : 0, kMaxPixels);
  rect->SetAnchors(min, max).SetPivot(pivot).SetSize(size).SetPosition(offset);
}

void Layout::Impl::ReadActions(const Pass& pass, const UiFileReader& r, const Json& w, std::string_view field,
                               Button* button, Slider* slider, InputField* input) {
  auto it = w.find(field);
  if (it == w.end()) return;
  if (!it->is_array()) r.Fail(field, "expected a list of actions");
  for (const Json& a : *it) {
    if (!a.is_string()) r.Fail(field, "expected a list of action strings");
    PendingAction p;
    p.button = button;
    p.slider = slider;
    p.input = input;
    p.file = pass.file;
    p.place = r.Place();
    p.field = std::string(field);
    p.action = a.get<std::string>();
    p.ids = &pass.into;
    std::string_view s = p.action;
    bool panel = s.starts_with("open ") || s.starts_with("close ");
    if (!panel && (s.find('.') == std::string_view::npos || s.front() == '.' || s.back() == '.'))
      r.Fail(field, "\"" + p.action + "\" is neither \"Type.Operation\" nor \"open ID\" / \"close ID\"");
    pending.push_back(std::move(p));
  }
}

GameObject* Layout::Impl::Build(const Pass& pass, const Json& w, Transform& parent,
                                const std::string& parentPlace, int depth) {
  UiFileReader pre(pass.file, parentPlace.empty() ? "widgets" : parentPlace);
  if (!w.is_object()) pre.Fail("", "expected a widget object");
  if (depth > kMaxDepth) pre.Fail("children", "nested deeper than " + std::to_string(kMaxDepth) + " widgets");
  if (++built > kMaxWidgets) pre.Fail("", "more than " + std::to_string(kMaxWidgets) + " widgets");
  std::string name;
  if (!pre.Read(w, "name", name) || name.empty()) pre.Fail("name", "missing (every widget has a name)");
  if (name.find('/') != std::string::npos) pre.Fail("name", "a name cannot hold \"/\"");
  std::string place = parentPlace.empty() ? name : parentPlace + "/" + name;
  UiFileReader r(pass.file, place);
  std::string kind;
  if (!r.Read(w, "kind", kind)) r.Fail("kind", "missing");

  static const std::initializer_list<std::string_view> common = {
      "kind",   "name", "id",   "style",  "anchor", "anchorMin", "anchorMax", "pivot",
      "offset", "size", "fill", "active", "open",   "clip",      "children"};
  auto known = [&](std::initializer_list<std::string_view> extra) {
    for (auto it = w.begin(); it != w.end(); ++it)
      if (std::find(common.begin(), common.end(), it.key()) == common.end() &&
          std::find(extra.begin(), extra.end(), it.key()) == extra.end())
        r.Fail(it.key(), "unknown field for a " + kind);
  };

  const Theme::Style* style = StyleOf(theme, r, w);
  GameObject* o = GameObject::Create(name, &parent);
  Place(r, w, *o);
  std::string text;
  r.Read(w, "text", text);

  if (kind == "panel" || kind == "image") {
    known({});
    if (kind == "image" || (style && (style->color || style->hasShape))) {
      Image* img = o->Add<Image>();
      if (style) Theme::ApplyBox(*img, *style);
    }
  } else if (kind == "label") {
    known({"text"});
    MakeLabel(*o, text, style);
  } else if (kind == "button") {
    known({"text", "onClick", "interactable"});
    Image* img = o->Add<Image>();
    if (style) Theme::ApplyBox(*img, *style);
    Button* b = o->Add<Button>();
    bool on = true;
    if (r.Read(w, "interactable", on)) b->interactable = on;
    GameObject* t = GameObject::Create("Text", &o->transform());
    t->Add<UIRect>()->Fill();
    Label* l = t->Add<Label>();
    l->text = text;
    l->bold = true;
    float scale = style && style->captionScale ? *style->captionScale : 0.45f;
    l->fontSize = o->Get<UIRect>()->sizeDelta.y * scale;
    if (style) {
      Theme::Style caption = *style;
      caption.wrap.reset();
      Theme::ApplyText(*l, caption);
    }
    ReadActions(pass, r, w, "onClick", b, nullptr, nullptr);
  } else if (kind == "slider") {
    known({"onChange", "min", "max", "value", "whole", "fillStyle", "handleStyle", "handleSize"});
    if (style) Theme::ApplyBox(*o->Add<Image>(), *style);
    auto* s = o->Add<Slider>();
    r.Read(w, "min", s->minValue, -1e9f, 1e9f);
    r.Read(w, "max", s->maxValue, -1e9f, 1e9f);
    if (!(s->maxValue > s->minValue)) r.Fail("max", "must be above min");
    r.Read(w, "whole", s->wholeNumbers);
    GameObject* fill = GameObject::Create("Fill", &o->transform());
    fill->Add<UIRect>()->Fill();
    Image* fillImg = fill->Add<Image>();
    fillImg->fillMethod = FillMethod::Horizontal;
    if (const Theme::Style* fs = NamedStyle(theme, r, w, "fillStyle")) Theme::ApplyBox(*fillImg, *fs);
    GameObject* handle = GameObject::Create("Handle", &o->transform());
    Vec2 hs{o->Get<UIRect>()->sizeDelta.y, o->Get<UIRect>()->sizeDelta.y};
    r.Read(w, "handleSize", hs, 0, kMaxPixels);
    UIRect* hr = handle->Add<UIRect>();
    hr->SetAnchor({0, 0.5f}).SetPivot({0.5f, 0.5f}).SetSize(hs);
    Image* handleImg = handle->Add<Image>();
    if (const Theme::Style* hst = NamedStyle(theme, r, w, "handleStyle")) Theme::ApplyBox(*handleImg, *hst);
    s->fillImage = fillImg;
    s->handle = hr;
    float v = s->minValue;
    if (r.Read(w, "value", v, -1e9f, 1e9f)) s->SetValueWithoutNotify(v);
    ReadActions(pass, r, w, "onChange", nullptr, s, nullptr);
  } else if (kind == "input") {
    known({"text", "placeholder", "limit", "textStyle", "placeholderStyle", "onEndEdit"});
    if (style) Theme::ApplyBox(*o->Add<Image>(), *style);
    auto* field = o->Add<InputField>();
    r.Read(w, "placeholder", field->placeholder);
    r.Read(w, "limit", field->characterLimit, 0, 100000);
    GameObject* ph = GameObject::Create("Placeholder", &o->transform());
    ph->Add<UIRect>()->Fill();
    field->placeholderLabel = MakeLabel(*ph, field->placeholder, NamedStyle(theme, r, w, "placeholderStyle"));
    GameObject* tx = GameObject::Create("Text", &o->transform());
    tx->Add<UIRect>()->Fill();
    field->textLabel = MakeLabel(*tx, "", NamedStyle(theme, r, w, "textStyle"));
    field->SetText(text);
    ReadActions(pass, r, w, "onEndEdit", nullptr, nullptr, field);
  } else if (kind == "grid") {
    known({"cell", "spacing", "padding", "columns", "fitHeight", "item"});
    if (style && (style->color || style->hasShape)) Theme::ApplyBox(*o->Add<Image>(), *style);
    auto* g = o->Add<GridLayout>();
    r.Read(w, "cell", g->cellSize, 0, kMaxPixels);
    r.Read(w, "spacing", g->spacing, 0, kMaxPixels);
    r.Read(w, "padding", g->padding, 0, kMaxPixels);
    r.Read(w, "columns", g->columns, 0, 1000);
    r.Read(w, "fitHeight", g->fitHeight);
    if (auto it = w.find("item"); it != w.end()) {
      if (!it->is_object()) r.Fail("item", "expected a widget object");
      std::string id;
      if (!r.Read(w, "id", id)) r.Fail("item", "a grid with an item needs an id to make copies by");
      items[id] = GridItem{&pass.file, place, *it};
    }
  } else if (kind == "view") {
    known({});
    o->Add<ViewSlot>();
  } else {
    r.Fail("kind", "unknown widget kind \"" + kind +
                       "\" (expected panel, image, label, button, slider, input, grid or view)");
  }
  if (!text.empty() && kind != "label" && kind != "button" && kind != "input")
    r.Fail("text", "only labels, buttons and input fields have text");

  bool clip = false;
  if (r.Read(w, "clip", clip)) o->Get<UIRect>()->clipChildren = clip;
  std::string open = style ? style->open : "";
  r.Read(w, "open", open);
  if (!open.empty()) {
    const Theme::Animation* a = theme.FindAnimation(open);
    if (!a) r.Fail("open", "unknown animation \"" + open + "\" (not in " + theme.File() + ")");
    Theme::AddOpening(*o, *a);
  }

  std::string id;
  if (r.Read(w, "id", id)) {
    if (id.empty()) r.Fail("id", "empty");
    if (pass.into.contains(id))
      r.Fail("id", "\"" + id + "\" is already used" +
                       (pass.global && idFiles.contains(id) ? " (in " + idFiles[id] + ")" : ""));
    pass.into[id] = o;
    if (pass.global) idFiles[id] = pass.file;
  }

  if (auto it = w.find("children"); it != w.end()) {
    if (!it->is_array()) r.Fail("children", "expected a list of widgets");
    for (const Json& child : *it) Build(pass, child, o->transform(), place, depth + 1);
  }
  bool active = true;
  if (r.Read(w, "active", active) && !active) o->SetActive(false);
  return o;
}

void Layout::Impl::Resolve(PendingAction& a, Engine& engine) {
  UiFileReader r(a.file, a.place);
  std::string_view s = a.action;
  std::function<void()> run;
  if (s.starts_with("open ") || s.starts_with("close ")) {
    bool open = s.starts_with("open ");
    std::string id(s.substr(open ? 5 : 6));
    Ref<GameObject> target;
    if (auto it = a.ids->find(id); it != a.ids->end())
      target = it->second;
    else if (auto g = ids.find(id); g != ids.end())
      target = g->second;
    else
      r.Fail(a.field, "\"" + a.action + "\": no widget has the id \"" + id + "\"");
    run = [target, open] {
      if (target) target->SetActive(open);
    };
  } else {
    size_t dot = s.find('.');
    std::string type(s.substr(0, dot)), op(s.substr(dot + 1));
    Ref<Component> target;
    bool typeSeen = false;
    std::vector<Component*> found = engine.FindByTypeName(type, true);
    for (Component* c : engine.FindBeingBuilt(type)) found.push_back(c);
    for (Component* c : found) {
      typeSeen = true;
      if (c->HasOperation(op)) {
        target = c;
        break;
      }
    }
    if (!target)
      r.Fail(a.field, "\"" + a.action + "\": " +
                          (typeSeen ? "\"" + type + "\" has no operation \"" + op + "\""
                                    : "no component of type \"" + type + "\" in the scene"));
    run = [target, op] {
      if (target) target->CallOperation(op);
    };
  }
  if (Button* b = a.button.get()) b->boundActions.push_back(run);
  if (Slider* sl = a.slider.get()) sl->boundValueChanged.push_back([run](float) { run(); });
  if (InputField* f = a.input.get()) f->boundEndEdit.push_back([run](const std::string&) { run(); });
}

Layout::Layout(std::shared_ptr<const Theme> theme)
    : theme_(std::move(theme)), impl_(std::make_unique<Impl>(*theme_)) {}

Layout::~Layout() = default;

std::vector<GameObject*> Layout::Load(const std::string& path, Transform& parent) {
  return LoadText(UiFileReader::ReadFile(path), path, parent);
}

std::vector<GameObject*> Layout::LoadText(std::string_view text, const std::string& fileName,
                                          Transform& parent) {
  const std::string& file = *impl_->files.emplace_back(std::make_unique<std::string>(fileName));
  Json j = UiFileReader::ParseText(text, file);
  UiFileReader top(file, "");
  top.OnlyKnown(j, {"canvas", "widgets"});
  auto it = j.find("widgets");
  if (it == j.end() || !it->is_array()) top.Fail("widgets", "expected a list of widgets");
  std::vector<GameObject*> out;
  impl_->built = 0;
  Impl::Pass pass{file, impl_->ids, true};
  for (const Json& w : *it) out.push_back(impl_->Build(pass, w, parent, "", 0));
  return out;
}

GameObject* Layout::LoadCanvas(const std::string& path) {
  std::string text = UiFileReader::ReadFile(path);
  Json j = UiFileReader::ParseText(text, path);
  UiFileReader r(path, "canvas");
  const Json& c = r.ObjectIn(j, "canvas");
  r.OnlyKnown(c, {"name", "sortOrder"});
  std::string name;
  if (!r.Read(c, "name", name) || name.empty()) r.Fail("name", "missing");
  int order = 0;
  r.Read(c, "sortOrder", order, -1000, 1000);
  GameObject* canvas = GameObject::Create(name);
  canvas->Add<UIRect>();
  canvas->Add<Canvas>()->sortOrder = order;
  LoadText(text, path, canvas->transform());
  return canvas;
}

void Layout::BindActions() {
  std::vector<PendingAction> todo;
  todo.swap(impl_->pending);
  for (PendingAction& a : todo) {
    GameObject* owner = a.button   ? &a.button->gameObject()
                        : a.slider ? &a.slider->gameObject()
                        : a.input  ? &a.input->gameObject()
                                   : nullptr;
    if (owner) impl_->Resolve(a, owner->engine());
  }
}

GameObject* Layout::Find(std::string_view id) const {
  auto it = impl_->ids.find(id);
  return it == impl_->ids.end() ? nullptr : it->second.get();
}

GameObject& Layout::Object(std::string_view id) const {
  GameObject* o = Find(id);
  if (!o) {
    std::string files;
    for (auto& f : impl_->files) files += (files.empty() ? "" : ", ") + *f;
    throw LayoutError(files.empty() ? "(no layout loaded)" : files, "", "id",
                      "no widget has the id \"" + std::string(id) + "\"");
  }
  return *o;
}

Label& Layout::Caption(std::string_view buttonId) const {
  Get<Button>(buttonId);
  Transform* t = Object(buttonId).transform().ChildByName("Text");
  Label* l = t ? t->gameObject().Get<Label>() : nullptr;
  if (!l) WrongKind(buttonId, "caption");
  return *l;
}

void Layout::WrongKind(std::string_view id, std::string_view type) const {
  auto f = impl_->idFiles.find(id);
  GameObject& o = Object(id);
  throw LayoutError(f == impl_->idFiles.end() ? "" : f->second, o.Name(), "id",
                    "the widget \"" + std::string(id) + "\" has no " + std::string(type));
}

GameObject& Layout::MakeItem(std::string_view gridId) {
  auto it = impl_->items.find(gridId);
  GameObject& grid = Object(gridId);
  if (it == impl_->items.end())
    throw LayoutError(impl_->idFiles[std::string(gridId)], grid.Name(), "item",
                      "the grid \"" + std::string(gridId) + "\" has no item to copy");
  std::map<std::string, Ref<GameObject>, std::less<>> local;
  Impl::Pass pass{*it->second.file, local, false};
  impl_->built = 0;
  size_t first = impl_->pending.size();
  GameObject* o = impl_->Build(pass, it->second.widget, grid.transform(), it->second.place, 1);
  // The copy's own actions bind at once: the scene is running by now.
  std::vector<PendingAction> mine(impl_->pending.begin() + static_cast<long>(first), impl_->pending.end());
  impl_->pending.resize(first);
  auto& ids = impl_->itemIds[o];
  ids = std::move(local);
  for (PendingAction& a : mine) {
    a.ids = &ids;
    impl_->Resolve(a, o->engine());
  }
  return *o;
}

GameObject* Layout::FindIn(const GameObject& item, std::string_view id) const {
  auto it = impl_->itemIds.find(&item);
  if (it == impl_->itemIds.end()) return nullptr;
  auto f = it->second.find(id);
  return f == it->second.end() ? nullptr : f->second.get();
}

}  // namespace ff
