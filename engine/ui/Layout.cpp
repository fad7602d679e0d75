/*
 * Builds UI elements from layout files: each widget is read, checked, created under its parent,
 * handed to its kind's builder and then followed by its children. Problems collect in the reader
 * and are thrown as a LayoutError at set points, and a failed load takes its widgets, ids and
 * actions back. Actions are only queued while building, so BindActions has to run after loading,
 * once the components they name exist. The text of each file is kept, because MakeItem reads it
 * again to build copies of a grid's item, each with its own ids.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <functional>
#include <set>

#include "engine/data/DataReader.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DuplicateKeys.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/LayoutWidgets.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ff {

using namespace layout_widgets;

namespace {

// Top-level widgets have depth 0, so depth 32 is still accepted and 33 is refused. This also
// bounds Build's recursion.
constexpr int kMaxDepth = 32;
// Applies to one file load or one grid copy, not to the whole screen, since both reset the count.
constexpr size_t kMaxWidgets = 4096;

using Ids = std::map<std::string, Ref<GameObject>, std::less<>>;

// An action named in a file but not yet tied to its target, which may be built later than the
// control. The control is held by Ref, so BindActions can skip the action when the control is
// gone.
struct PendingAction {
  const std::string* file = nullptr;
  std::string place, field, action;
  Ref<Button> button;
  Ref<Slider> slider;
  Ref<InputField> input;
  const Ids* ids = nullptr;  // where "open"/"close" look first
};

// Fields accepted on a widget of any kind. Build refuses a field found neither here nor in the
// kind's own list, so a new common field has to be added here as well as read.
const std::initializer_list<std::string_view> kCommon = {
    "kind", "name", "id",    "style",  "anchor", "anchorMin", "anchorMax", "pivot",    "offset",
    "size", "fill", "inset", "active", "open",   "clip",      "safeArea",  "children", "focus"};

}  // namespace

// What one Layout remembers across its loads. Pointers into this data are kept in several places,
// so the containers are chosen to keep their elements where they are.
struct Layout::Impl {
  explicit Impl(const Theme& t) : theme(t) {}
  const Theme& theme;
  struct File {
    std::string name, text;
  };
  // Held by pointer so that a File keeps its address when the vector grows: grid items and pending
  // actions point into it.
  std::vector<std::unique_ptr<File>> files;  // kept for copies of grid items
  // Shared by all files this Layout loads, so an id has to be unique across them and an action in
  // one file can open a widget of another.
  Ids ids;
  std::map<std::string, std::string, std::less<>> idFiles;
  struct GridItem {
    const File* file;
    // {2, 0} means the first child of the third top-level widget.
    std::vector<size_t> path;  // indices from the file's widget list down to the grid
    std::string place;
  };
  std::map<std::string, GridItem, std::less<>> items;  // by grid id
  // One map per copy, keyed by the copy's root object, so copies of one item can use the same ids.
  std::map<const GameObject*, Ids> itemIds;
  std::vector<PendingAction> pending;
  // Widgets counted so far in the current load or copy, over all nesting levels.
  size_t built = 0;

  // Building one file (or one grid item): ids go to `into`.
  struct Pass {
    const File& file;
    Ids& into;
    // True for a file load, false for a grid copy; only a file load records in idFiles where an id
    // came from.
    bool global;
  };

  GameObject* Build(const Pass& pass, DataReader& w, Transform& parent, const std::string& parentPlace,
                    int depth, std::vector<size_t> path);
  void Place(DataReader& w, GameObject& o);
  void ReadActions(const Pass& pass, DataReader& w, const std::string& place, const char* field,
                   Button* button, Slider* slider, InputField* input);
  void Resolve(PendingAction& a, Engine& engine);
};

// Gives the widget its rectangle in one of three ways: filling the parent with an inset, covering
// it when nothing is given, or placed by anchors. It also guarantees the UIRect that Build later
// uses without a test.
void Layout::Impl::Place(DataReader& w, GameObject& o) {
  UIRect* rect = o.Get<UIRect>();
  if (!rect) rect = o.Add<UIRect>();
  bool placed = w.Has("anchor") || w.Has("anchorMin") || w.Has("anchorMax") || w.Has("size") ||
                w.Has("offset") || w.Has("pivot");
  if (w.Has("fill") || w.Has("inset")) {
    bool fill = false;
    float inset = 0;
    w.Read("fill", fill);
    w.Read("inset", inset, kPixels);
    if (!fill) w.Problem("fill", "true where an inset is given");
    if (placed) w.Problem("fill", "alone: a filling widget takes no anchor, pivot, offset or size");
    // Problems are only recorded here; the rectangle still gets a value, and Build throws at its
    // next check.
    rect->Fill(inset, inset, inset, inset);
    return;
  }
  if (!placed) {
    rect->Fill();  // a plain container covers its parent
    return;
  }
  // With only an offset given, the widget is a 100 x 100 box centred on its parent's middle and
  // moved by that offset.
  Vec2 anchor{0.5f, 0.5f}, min, max, pivot, offset{0, 0}, size{100, 100};
  bool hasAnchor = w.Read("anchor", anchor, kFractions);
  // A single anchor is a range of no extent: both ends are the same point until anchorMin and
  // anchorMax replace them.
  min = max = anchor;
  bool hasMin = w.Read("anchorMin", min, kFractions), hasMax = w.Read("anchorMax", max, kFractions);
  if (hasAnchor && (hasMin || hasMax))
    w.Problem("anchor", "left out where anchorMin and anchorMax are given");
  // Reports the missing partner: with only anchorMin given, the problem names anchorMax.
  if (hasMin != hasMax) w.Problem(hasMin ? "anchorMax" : "anchorMin", "given with its partner");
  // The pivot follows a single anchor, so an anchor of (1, 0) with no offset puts the widget's own
  // (1, 0) point on the parent's. Between two anchors the middle is used.
  pivot = hasMin ? Vec2(0.5f, 0.5f) : anchor;
  w.Read("pivot", pivot, kFractions);
  w.Read("offset", offset, kPixels);
  w.Read("size", size, hasMin ? kPixels : kSizes);
  rect->SetAnchors(min, max).SetPivot(pivot).SetSize(size).SetPosition(offset);
}

// Checks only the form of each action and queues it. Whether the target exists is left to Resolve,
// because an action may name a widget further down the file.
void Layout::Impl::ReadActions(const Pass& pass, DataReader& w, const std::string& place, const char* field,
                               Button* button, Slider* slider, InputField* input) {
  std::vector<std::string> actions;
  if (!w.Read(field, actions, 64)) return;
  for (const std::string& a : actions) {
    std::string_view s = a;
    bool panel = s.starts_with("open ") || s.starts_with("close ");
    size_t dot = s.find('.');
    // Something has to stand on both sides of the first dot: "Game.Start" passes, ".Start" and
    // "Game." do not. Panel actions are exempt, since an id needs no dot.
    if (!panel && (dot == std::string_view::npos || dot == 0 || dot + 1 == s.size())) {
      w.Problem(field, "a list of \"Type.Operation\", \"open ID\" or \"close ID\" (found \"" + a + "\")");
      return;
    }
    PendingAction p;
    p.file = &pass.file.name;
    p.place = place;
    p.field = field;
    p.action = a;
    p.button = button;
    p.slider = slider;
    p.input = input;
    // Points at the map of the running pass, which has to outlive the queued action or be
    // replaced, as MakeItem does.
    p.ids = &pass.into;
    pending.push_back(std::move(p));
  }
}

GameObject* Layout::Impl::Build(const Pass& pass, DataReader& w, Transform& parent,
                                const std::string& parentPlace, int depth, std::vector<size_t> path) {
  const std::vector<std::string>& problems = w.Problems();
  const std::string& file = pass.file.name;
  // Marks where this widget's problems begin in the reader's list; each check below passes it on.
  size_t seen = problems.size();
  std::string name;
  // The slash separates the names in a place such as "Menu/Play", so a name cannot contain one.
  if (!w.Read("name", name) || name.empty() || name.find('/') != std::string::npos)
    w.Problem("name", "a widget name without \"/\" (every widget has one)");
  // Thrown with the parent's place, as the widget has no usable name yet.
  LayoutError::ThrowNew(problems, seen, file, parentPlace);
  std::string place = parentPlace.empty() ? name : parentPlace + "/" + name;
  if (depth > kMaxDepth)
    w.Problem("children", "nested at most " + std::to_string(kMaxDepth) + " widgets deep");
  if (++built > kMaxWidgets) w.Problem("name", "one of at most " + std::to_string(kMaxWidgets) + " widgets");
  std::string kindName;
  // Only an absent kind is reported here; a kind that is present but not accepted is not called
  // missing.
  if (!w.ReadChoice("kind", kindName, WidgetKindNames()) && !w.Has("kind"))
    w.Problem("kind", WidgetKindList());
  LayoutError::ThrowNew(problems, seen, file, place);
  const WidgetKind* kind = FindWidgetKind(kindName);
  if (!kind) throw LayoutError(file, place, "field \"kind\": no widget kind \"" + kindName + "\"");

  const Theme::Style* style = NamedStyle(theme, w, "style");
  LayoutError::ThrowNew(problems, seen, file, place);
  // Created only after name, kind and style have passed, so those errors leave no object behind.
  // When a later check fails in a file load, LoadFrom destroys the object.
  GameObject* o = GameObject::Create(name, &parent);
  // Comes before the kind's builder, so the builder finds the rectangle already in place.
  Place(w, *o);
  std::string text;
  w.Read("text", text);

  // A misspelt field is reported instead of being silently ignored.
  for (const std::string& f : w.FieldNames())
    if (std::find(kCommon.begin(), kCommon.end(), f) == kCommon.end() &&
        std::find(kind->fields.begin(), kind->fields.end(), f) == kind->fields.end())
      w.Problem(f, "a field of a " + kindName + " (this one is not)");
  // The two callbacks capture this call's locals by reference, so a builder may use them only
  // while it runs. The first queues actions for the control it is given; the second records under
  // a grid's id where its item stands in the file.
  WidgetBuild widget{theme,
                     w,
                     *o,
                     style,
                     text,
                     [&](const char* field, Button* button, Slider* slider, InputField* input) {
                       ReadActions(pass, w, place, field, button, slider, input);
                     },
                     [&](const std::string& gridId) {
                       items[gridId] = GridItem{&pass.file, path, place};
                     }};
  kind->build(widget);
  if (!text.empty() && !kind->TakesText())
    w.Problem("text", "left out: only labels, buttons and input fields have text");

  bool clip = false;
  if (w.Read("clip", clip)) o->Get<UIRect>()->clipChildren = clip;
  std::string focus;
  if (w.ReadChoice("focus", focus, {"main", "skip"}))
    o->Get<UIRect>()->keyFocus = focus == "main" ? UIRect::KeyFocus::Main : UIRect::KeyFocus::Skip;
  bool safe = false;
  if (w.Read("safeArea", safe)) o->Get<UIRect>()->keepInSafeArea = safe;
  // The style's animation is the default and the widget's own field replaces it; an empty name
  // means no animation.
  std::string open = style ? style->open : "";
  w.Read("open", open);
  const Theme::Animation* opening = open.empty() ? nullptr : theme.FindAnimation(open);
  if (!open.empty() && !opening)
    w.Problem("open", "an animation of " + theme.File() + " (found \"" + open + "\")");
  // Tested against the current pass's map only, so a grid copy may repeat an id that the file or
  // another copy already uses.
  std::string id;
  if (w.Read("id", id)) {
    if (id.empty())
      w.Problem("id", "a name that is not empty");
    else if (pass.into.contains(id))
      w.Problem("id", "unique (\"" + id + "\" is used" +
                          (pass.global && idFiles.contains(id) ? " in " + idFiles[id] : "") + " already)");
  }
  bool active = true;
  w.Read("active", active);
  // The last check before the id and the animation take effect, so a widget with a problem is
  // never registered.
  LayoutError::ThrowNew(problems, seen, file, place);
  if (opening) Theme::AddOpening(*o, *opening);
  if (!id.empty()) {
    // Entered before the children are built, so a child that repeats its parent's id is refused.
    pass.into[id] = o;
    if (pass.global) idFiles[id] = file;
  }

  // The elements carry nothing: List wants a vector to fill, and the work is done in the callback.
  std::vector<char> visited;
  size_t index = 0;
  w.List<char>(
      "children", visited,
      [&](DataReader& child, char&) {
        std::vector<size_t> childPath = path;
        // Adds the child's position, counted from 0, to the parent's path, so a grid at any depth
        // can be found again.
        childPath.push_back(index++);
        Build(pass, child, o->transform(), place, depth + 1, std::move(childPath));
      },
      kMaxWidgets);
  LayoutError::ThrowNew(problems, seen, file, place);
  // Switched off last, when the children already stand.
  if (!active) o->SetActive(false);
  return o;
}

// Finds what the action names, wraps it in a callable and appends that to the control. Throws when
// there is no such widget, component or operation, so a wrong name shows at binding and not at the
// first click.
void Layout::Impl::Resolve(PendingAction& a, Engine& engine) {
  auto fail = [&](const std::string& problem) {
    throw LayoutError(*a.file, a.place, "field \"" + a.field + "\": \"" + a.action + "\": " + problem);
  };
  std::string_view s = a.action;
  std::function<void()> run;
  if (s.starts_with("open ") || s.starts_with("close ")) {
    bool open = s.starts_with("open ");
    // 5 and 6 are the lengths of "open " and "close ", so "close shop" leaves "shop".
    std::string id(s.substr(open ? 5 : 6));
    Ref<GameObject> target;
    // The pass's own ids come first, so a button in a grid copy opens the panel of that copy even
    // when the file has a widget with the same id.
    if (auto it = a.ids->find(id); it != a.ids->end())
      target = it->second;
    else if (auto g = ids.find(id); g != ids.end())
      target = g->second;
    else
      fail("no widget has the id \"" + id + "\"");
    // Holds a Ref and tests it on each call: once the target is gone, the action does nothing.
    run = [target, open] {
      if (target) target->SetActive(open);
    };
  } else {
    size_t dot = s.find('.');
    std::string type(s.substr(0, dot)), op(s.substr(dot + 1));
    Ref<Component> target;
    bool typeSeen = false;
    std::vector<Component*> found = engine.FindByTypeName(type, true);
    // Components still being built are added behind the others, so an action can also name one of
    // those.
    for (Component* c : engine.FindBeingBuilt(type)) found.push_back(c);
    // The first component that has the operation is taken. typeSeen tells a missing type from a
    // missing operation in the message.
    for (Component* c : found) {
      typeSeen = true;
      if (c->HasOperation(op)) {
        target = c;
        break;
      }
    }
    if (!target)
      fail(typeSeen ? "\"" + type + "\" has no operation \"" + op + "\""
                    : "no component of type \"" + type + "\" in the scene");
    run = [target, op] {
      if (target) target->CallOperation(op);
    };
  }
  if (Button* b = a.button.get()) b->boundActions.push_back(run);
  // The action takes no argument, so the slider's value is dropped here and the field's text
  // below.
  if (Slider* sl = a.slider.get()) sl->boundValueChanged.push_back([run](float) { run(); });
  if (InputField* f = a.input.get()) f->boundEndEdit.push_back([run](const std::string&) { run(); });
}

// Impl keeps a plain reference to the theme, which theme_ keeps alive. theme_ has to be declared
// before impl_, because it is dereferenced here.
Layout::Layout(std::shared_ptr<const Theme> theme)
    : theme_(std::move(theme)), impl_(std::make_unique<Impl>(*theme_)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
Layout::~Layout() = default;

namespace {

// The whole file, or a reader that names why it could not be read.
DataReader ReadFile(const std::string& path, std::string& text) {
  // The text is also handed back to the caller, which passes it to LoadFrom to be kept.
  std::optional<std::string> all = DataReader::FileText(path);
  if (!all) return DataReader::FromFile(path, path, DataReader::Logging::Quiet);
  text = std::move(*all);
  return DataReader::FromText(text, path, DataReader::Logging::Quiet);
}

}  // namespace

std::vector<GameObject*> Layout::Load(const std::string& path, Transform& parent) {
  std::string text;
  DataReader r = ReadFile(path, text);
  return LoadFrom(r, path, std::move(text), parent);
}

std::vector<GameObject*> Layout::LoadText(std::string_view text, const std::string& fileName,
                                          Transform& parent) {
  DataReader r = DataReader::FromText(text, fileName, DataReader::Logging::Quiet);
  return LoadFrom(r, fileName, std::string(text), parent);
}

GameObject* Layout::LoadCanvas(const std::string& path) {
  std::string text;
  DataReader r = ReadFile(path, text);
  LayoutError::ThrowNew(r.Problems(), 0, path, "");
  std::string name;
  int order = 0;
  bool has = false, inside = false;
  r.Object("canvas", [&](DataReader& c) {
    has = true;
    for (const std::string& f : c.FieldNames())
      if (f != "name" && f != "sortOrder" && f != "keepReferenceInside")
        c.Problem(f, "a field of a canvas (name, sortOrder, keepReferenceInside)");
    if (!c.Read("name", name) || name.empty()) c.Problem("name", "the canvas's name");
    c.Read("sortOrder", order, IntRange{-1000, 1000});
    c.Read("keepReferenceInside", inside);
  });
  // Reported only when the reader has no other problem, so an unreadable file is not also blamed
  // for a missing canvas.
  if (!has && r.Ok()) r.Problem("canvas", "an object with the canvas's name and sort order");
  LayoutError::ThrowNew(r.Problems(), 0, path, "canvas");
  GameObject* canvas = GameObject::Create(name);
  canvas->Add<UIRect>();
  Canvas* c = canvas->Add<Canvas>();
  c->sortOrder = order;
  c->keepReferenceInside = inside;
  try {
    LoadFrom(r, path, std::move(text), canvas->transform());
  } catch (const LayoutError&) {
    // LoadFrom clears away its own widgets, but the canvas was made here and has to be destroyed
    // here.
    canvas->engine().Destroy(canvas);
    throw;
  }
  return canvas;
}

// Checks the whole file's outer form first, then builds the widgets so that either all of them
// stay or none do.
std::vector<GameObject*> Layout::LoadFrom(DataReader& r, const std::string& fileName, std::string text,
                                          Transform& parent) {
  LayoutError::ThrowNew(r.Problems(), 0, fileName, "");
  // The screens' theme also gives the key focus ring its look.
  if (Engine* engine = Engine::CurrentOrNull())
    UISystem::Of(*engine).SetFocusRingLook(theme_->KeyFocusRing());
  // Searched in the raw text, because a repeated field would already have replaced the first one
  // in the data read.
  if (std::string twice = DuplicateKeys::Find(text); !twice.empty())
    r.Problem(twice, "written once (a second field of this name would replace the first)");
  LayoutError::ThrowNew(r.Problems(), 0, fileName, "");
  auto file = std::make_unique<Impl::File>();
  file->name = fileName;
  file->text = std::move(text);
  for (const std::string& f : r.FieldNames())
    if (f != "canvas" && f != "widgets") r.Problem(f, "\"canvas\" or \"widgets\" (this one is neither)");
  if (!r.Has("widgets")) r.Problem("widgets", "a list of widgets");
  LayoutError::ThrowNew(r.Problems(), 0, fileName, "");
  // Stored before building starts, since the pass, the grid items and the queued actions all refer
  // to this File.
  const Impl::File& f = *impl_->files.emplace_back(std::move(file));
  std::vector<GameObject*> out;
  impl_->built = 0;
  Impl::Pass pass{f, impl_->ids, true};
  std::vector<char> visited;
  size_t index = 0;
  // From here to the try block the state is noted for undoing a failed load: the queue's length,
  // the parent's children and the known ids. Build refuses an id that is already in use, so an id
  // missing from this set belongs to this file.
  size_t firstPending = impl_->pending.size();
  std::vector<Transform*> before = parent.Children();
  std::set<std::string, std::less<>> idsBefore;
  for (const auto& [id, o] : impl_->ids) idsBefore.insert(id);
  try {
    r.List<char>(
        "widgets", visited,
        [&](DataReader& w, char&) { out.push_back(impl_->Build(pass, w, parent, "", 0, {index++})); },
        kMaxWidgets);
    LayoutError::ThrowNew(r.Problems(), 0, fileName, "");
  } catch (const LayoutError&) {
    // Nothing of a file that cannot be built stays on screen half made, and none of its ids or actions stay.
    impl_->pending.resize(firstPending);
    for (auto it = impl_->ids.begin(); it != impl_->ids.end();)
      it = idsBefore.contains(it->first) ? std::next(it) : impl_->ids.erase(it);
    // A copy of the list, so the loop does not depend on what Destroy does to the parent's
    // children. Children that were there before the load are left alone.
    std::vector<Transform*> now = parent.Children();
    for (Transform* t : now)
      if (std::find(before.begin(), before.end(), t) == before.end())
        parent.gameObject().engine().Destroy(&t->gameObject());
    throw;
  }
  return out;
}

void Layout::BindActions() {
  std::vector<PendingAction> todo;
  // Empties the queue before anything is bound, so a second call binds only what was loaded in
  // between.
  todo.swap(impl_->pending);
  for (PendingAction& a : todo) {
    // Whichever control still exists supplies the engine; with none left, the action is skipped.
    GameObject* owner = a.button   ? &a.button->gameObject()
                        : a.slider ? &a.slider->gameObject()
                        : a.input  ? &a.input->gameObject()
                                   : nullptr;
    if (owner) impl_->Resolve(a, owner->engine());
  }
}

// Null both for an unknown id and for a widget that no longer exists.
GameObject* Layout::Find(std::string_view id) const {
  auto it = impl_->ids.find(id);
  return it == impl_->ids.end() ? nullptr : it->second.get();
}

GameObject& Layout::Object(std::string_view id) const {
  GameObject* o = Find(id);
  if (!o) {
    // Lists the loaded files in the message, as the id could have been expected in any of them.
    std::string files;
    for (auto& f : impl_->files) files += (files.empty() ? "" : ", ") + f->name;
    throw LayoutError(files.empty() ? "(no layout loaded)" : files, "",
                      "no widget has the id \"" + std::string(id) + "\"");
  }
  return *o;
}

Label& Layout::Caption(std::string_view buttonId) const {
  Get<Button>(buttonId);
  // The caption is the Label on the button's child named "Text"; renaming that child makes this
  // call throw.
  Transform* t = Object(buttonId).transform().ChildByName("Text");
  Label* l = t ? t->gameObject().Get<Label>() : nullptr;
  // WrongKind throws on every path, so the label is not null below.
  if (!l) WrongKind(buttonId, "caption");
  return *l;
}

void Layout::WrongKind(std::string_view id, std::string_view type) const {
  auto f = impl_->idFiles.find(id);
  GameObject& o = Object(id);
  throw LayoutError(f == impl_->idFiles.end() ? "" : f->second, o.Name(),
                    "the widget \"" + std::string(id) + "\" has no " + std::string(type));
}

// Builds one more copy of a grid's item under the grid and returns its root, which is also the key
// FindIn needs to look up ids inside the copy.
GameObject& Layout::MakeItem(std::string_view gridId) {
  GameObject& grid = Object(gridId);
  auto it = impl_->items.find(gridId);
  if (it == impl_->items.end())
    throw LayoutError(impl_->idFiles[std::string(gridId)], grid.Name(),
                      "field \"item\": the grid \"" + std::string(gridId) + "\" has no item to copy");
  const Impl::GridItem& item = it->second;
  // The file was read once; a copy reads its kept text again down to the grid's item.
  DataReader r = DataReader::FromText(item.file->text, item.file->name, DataReader::Logging::Quiet);
  Ids local;
  Impl::Pass pass{*item.file, local, false};
  // Each copy gets the full widget allowance, however many were made before.
  impl_->built = 0;
  size_t first = impl_->pending.size();
  GameObject* made = nullptr;
  // Follows the stored path: for {2, 0} it takes the third entry of "widgets", then the first of
  // its "children", and at depth 2, the path's length, reads "item".
  std::function<void(DataReader&, size_t)> walk = [&](DataReader& node, size_t depth) {
    if (depth == item.path.size()) {
      node.Object("item",
                  [&](DataReader& w) { made = impl_->Build(pass, w, grid.transform(), item.place, 1, {}); });
      return;
    }
    std::vector<char> visited;
    size_t index = 0;
    node.List<char>(
        depth == 0 ? "widgets" : "children", visited,
        [&](DataReader& child, char&) {
          if (index++ == item.path[depth]) walk(child, depth + 1);
        },
        kMaxWidgets);
  };
  walk(r, 0);
  if (!made) throw LayoutError(item.file->name, item.place, "field \"item\": no widget to copy");
  // The copy's own actions bind at once: the scene is running by now.
  std::vector<PendingAction> mine(impl_->pending.begin() + static_cast<long>(first), impl_->pending.end());
  // Taken off the shared queue, so a later BindActions does not bind the copy's actions a second
  // time.
  impl_->pending.resize(first);
  Ids& ids = impl_->itemIds[made];
  ids = std::move(local);
  for (PendingAction& a : mine) {
    // The actions were queued with a pointer to the local map, which ends with this call; the map
    // in itemIds stays.
    a.ids = &ids;
    impl_->Resolve(a, made->engine());
  }
  return *made;
}

// Takes the root object that MakeItem returned; for any other object, a child of the copy
// included, there is no map and the result is null.
GameObject* Layout::FindIn(const GameObject& item, std::string_view id) const {
  auto it = impl_->itemIds.find(&item);
  if (it == impl_->itemIds.end()) return nullptr;
  auto f = it->second.find(id);
  return f == it->second.end() ? nullptr : f->second.get();
}

}  // namespace ff
