/*
 * Reads a theme into named colours, shapes, fonts, animations and styles, and applies them to
 * images, labels and objects. Sections are read in a fixed order because later ones look names up
 * in earlier ones: styles come last and refer to all the others. Styles are first collected as
 * written, then each chain of extended styles is folded into one flat style, so finding one later
 * is a single map lookup. The reader gathers problems, which are thrown at checkpoints after an
 * entry or section so the error can name its place. Sprites and shared themes sit in static
 * caches, each behind its own mutex.
 */
#include "engine/ui/Theme.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/data/DataReader.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DuplicateKeys.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/SpriteMaker.h"
#include "engine/ui/UIClips.h"
#include "engine/ui/UIRect.h"

namespace ff {

namespace {

constexpr size_t kMaxEntries = 1024;
// Bounds the lists of font files as well as the list of families.
constexpr size_t kMaxFamilies = 32;

// Sprites are made once per shape and size for the whole run, so reloading a theme at every scene load costs
// no repainting and the renderer keeps one texture per shape.
std::shared_ptr<Sprite> CachedSprite(const std::string& key,
                                     const std::function<std::shared_ptr<Sprite>()>& make) {
  // Held while make runs too, so two threads cannot paint the same sprite twice. The mutex is not
  // recursive: make must not call CachedSprite itself.
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<Sprite>> cache;
  std::lock_guard<std::mutex> hold(lock);
  // A run meets a handful of shapes; a bound keeps themes written by a fuzzer or a designer's many edits from
  // holding every sprite ever made (sprites in use live on in their styles).
  if (cache.size() >= 64 && !cache.contains(key)) cache.clear();
  // A new key starts as a null pointer. If make throws, the null stays behind and the next call
  // for this key tries again.
  auto& s = cache[key];
  if (!s) s = make();
  return s;
}

// The fields of an entry are all known ones; an unknown one (a typing slip) is a problem.
void OnlyKnown(DataReader& r, std::initializer_list<std::string_view> known) {
  // Only records the problems; the caller's next ThrowNew turns them into an error.
  for (const std::string& name : r.FieldNames())
    if (std::find(known.begin(), known.end(), name) == known.end())
      r.Problem(name, "a known field (this one is not)");
}

// The names must match the choices given to ReadChoice in Parse. A name accepted there but absent
// here would leave the style's alignment unset without any error.
const std::pair<std::string_view, TextAlign> kAligns[] = {
    {"topLeft", TextAlign::TopLeft},        {"top", TextAlign::Top},
    {"topRight", TextAlign::TopRight},      {"left", TextAlign::Left},
    {"center", TextAlign::Center},          {"right", TextAlign::Right},
    {"bottomLeft", TextAlign::BottomLeft},  {"bottom", TextAlign::Bottom},
    {"bottomRight", TextAlign::BottomRight}};
const std::pair<std::string_view, FillMethod> kFills[] = {{"none", FillMethod::None},
                                                          {"horizontal", FillMethod::Horizontal},
                                                          {"vertical", FillMethod::Vertical},
                                                          {"radial", FillMethod::Radial}};

// One style as written, its names already checked; `extends` is folded in afterwards.
struct Written {
  std::string extends;
  Theme::Style own;
  // Alpha is kept apart from the colour because it is a factor on whatever colour the style ends
  // up with, which may come from an extended style and is not known until folding.
  bool colorSet = false, textColorSet = false;
  float alpha = 1, textAlpha = 1;
  // An empty `open` can mean "not written" or "no animation"; openSet tells the two apart.
  bool alphaSet = false, textAlphaSet = false, openSet = false;
};

}  // namespace

Theme Theme::Load(const std::string& path) {
  std::optional<std::string> text = DataReader::FileText(path);
  // A file whose text cannot be had still goes through Parse, so its problems come out as a
  // LayoutError like those of a malformed one.
  if (!text) return Parse(DataReader::FromFile(path, path, DataReader::Logging::Quiet), path);
  return Parse(*text, path);
}

Theme Theme::Parse(std::string_view text, const std::string& fileName) {
  DataReader r = DataReader::FromText(text, fileName, DataReader::Logging::Quiet);
  // Looked for in the raw text, before the entries go into maps by name. The problem is recorded
  // ahead of the first check in the Parse below, so it is thrown before any section is read.
  if (std::string twice = DuplicateKeys::Find(text); !twice.empty())
    r.Problem(twice, "written once (a second entry of this name would replace the first)");
  return Parse(std::move(r), fileName);
}

Theme Theme::Parse(DataReader r, const std::string& fileName) {
  Theme t;
  t.file_ = fileName;
  // A reference to the reader's own list, which grows as fields are read. Its size before a step
  // marks where that step's new problems begin.
  const auto& problems = r.Problems();
  LayoutError::ThrowNew(problems, 0, t.file_, "");
  OnlyKnown(r, {"colors", "shapes", "typeface", "fonts", "animations", "styles", "focusRing"});
  if (!r.Has("colors")) r.Problem("colors", "an object of named colours");
  if (!r.Has("styles")) r.Problem("styles", "an object of named styles");
  LayoutError::ThrowNew(problems, 0, t.file_, "");

  // Reads one section entry by entry and checks after each, so the error names the place, such as
  // "fonts.title". The check after the loop catches problems that belong to the section as a
  // whole.
  auto entry = [&](const char* section, auto read) {
    r.Members(
        section,
        [&](const std::string& name, DataReader& e) {
          size_t seen = problems.size();
          read(name, e);
          LayoutError::ThrowNew(problems, seen, t.file_, std::string(section) + "." + name);
        },
        kMaxEntries);
    LayoutError::ThrowNew(problems, 0, t.file_, section);
  };

  // Colours come first: the focus ring and the styles below refer to them by name.
  entry("colors", [&](const std::string& name, DataReader& e) {
    Color c;
    if (e.Value(c)) t.colors_[name] = c;
  });
  if (r.Has("focusRing")) {
    size_t seen = problems.size();
    r.Object("focusRing", [&](DataReader& e) {
      OnlyKnown(e, {"color", "width", "padding"});
      std::string name;
      if (e.Read("color", name)) {
        if (auto c = t.colors_.find(name); c != t.colors_.end())
          t.focusRing_.color = c->second;
        else
          e.Problem("color", "a colour of \"colors\" (found \"" + name + "\")");
      }
      e.Read("width", t.focusRing_.width, FloatRange{1, 100});
      e.Read("padding", t.focusRing_.padding, FloatRange{0, 100});
    });
    LayoutError::ThrowNew(problems, seen, t.file_, "focusRing");
  }
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> shapes;
  entry("shapes", [&](const std::string& name, DataReader& e) {
    OnlyKnown(e, {"kind", "size", "radius", "shadow", "thickness"});
    std::string kind;
    // A missing kind is reported here, as the field is required; one that is present but not a
    // valid choice is left to ReadChoice to report.
    if (!e.ReadChoice("kind", kind, {"rounded", "circle", "ring"}) && !e.Has("kind"))
      e.Problem("kind", "\"rounded\", \"circle\" or \"ring\"");
    // Size is read first because the other limits follow from it: at 128 the radius may be 0 to
    // 64, the shadow 0 to 32 and the thickness 1 to 64.
    int size = 128, radius = 0, shadow = 0, thickness = 8;
    e.Read("size", size, IntRange{4, 512});
    e.Read("radius", radius, IntRange{0, size / 2});
    e.Read("shadow", shadow, IntRange{0, size / 4});
    e.Read("thickness", thickness, IntRange{1, size / 2});
    std::string sprite = "ui-" + name;
    // Holds the name and all the numbers, used by the kind or not, so a change to any of them
    // makes a new sprite, as in "ui-panel/rounded/128/24/8/8". Two shapes with equal numbers but
    // different names do not share one.
    std::string key = sprite + "/" + kind + "/" + std::to_string(size) + "/" + std::to_string(radius) + "/" +
                      std::to_string(shadow) + "/" + std::to_string(thickness);
    if (kind == "rounded")
      shapes[name] =
          CachedSprite(key, [&] { return SpriteMaker::RoundedRect(sprite, size, size, radius, shadow); });
    else if (kind == "circle")
      shapes[name] = CachedSprite(key, [&] { return SpriteMaker::Circle(sprite, size); });
    else if (kind == "ring")
      shapes[name] = CachedSprite(key, [&] { return SpriteMaker::Ring(sprite, size, thickness); });
  });
  r.Object("typeface", [&](DataReader& e) {
    OnlyKnown(e, {"families", "regularWeight", "boldWeight", "files"});
    e.Read("families", t.typeface_.families, kMaxFamilies);
    e.Read("regularWeight", t.typeface_.regularWeight, IntRange{100, 950});
    e.Read("boldWeight", t.typeface_.boldWeight, IntRange{100, 950});
    e.Object("files", [&](DataReader& files) {
      OnlyKnown(files, {"regular", "bold"});
      files.Read("regular", t.typeface_.regularFiles, kMaxFamilies);
      files.Read("bold", t.typeface_.boldFiles, kMaxFamilies);
    });
    // Checked on the lists as they stand after reading, so an empty list written in the theme is
    // refused. Bold files have no such check and may be left out.
    if (t.typeface_.families.empty()) e.Problem("families", "at least one font family");
    if (t.typeface_.regularFiles.empty()) e.Problem("files.regular", "at least one font file");
    LayoutError::ThrowNew(problems, 0, t.file_, "typeface");
  });
  std::map<std::string, Font, std::less<>> fonts;
  entry("fonts", [&](const std::string& name, DataReader& e) {
    OnlyKnown(e, {"size", "bold"});
    Font f;
    if (!e.Read("size", f.size, FloatRange{1, 1000}) && !e.Has("size"))
      e.Problem("size", "a number from 1 to 1000");
    e.Read("bold", f.bold);
    fonts[name] = f;
  });
  entry("animations", [&](const std::string& name, DataReader& e) {
    OnlyKnown(e, {"kind", "seconds", "from"});
    Animation a;
    std::string kind;
    if (!e.ReadChoice("kind", kind, {"pop", "fade"}) && !e.Has("kind"))
      e.Problem("kind", "\"pop\" or \"fade\"");
    // A fade starts from fully transparent unless told otherwise, not from the 0.6 meant for a
    // pop's scale. This must come before "from" is read, or it would overwrite the written value.
    if (kind == "fade") a.kind = Animation::Kind::Fade, a.from = 0;
    e.Read("seconds", a.seconds, FloatRange{0.01f, 60});
    e.Read("from", a.from, FloatRange{0, 1});
    t.animations_[name] = a;
  });

  // All names are collected before any style is read, so a style may extend one that stands
  // further down in the file.
  std::set<std::string, std::less<>> styleNames;
  r.Members(
      "styles", [&](const std::string& name, DataReader&) { styleNames.insert(name); }, kMaxEntries);
  std::map<std::string, Written, std::less<>> written;
  entry("styles", [&](const std::string& name, DataReader& e) {
    OnlyKnown(e, {"extends", "color", "alpha", "shape", "fillMethod", "blocksPointer", "font", "bold",
                  "textColor", "textAlpha", "align", "wrap", "captionScale", "textInset", "open"});
    Written w;
    Style& s = w.own;
    std::string text;
    // Reads a field that must name an entry of `names`. On true, `text` holds that name and the
    // caller must use it at once, since the next field read overwrites it. With a field absent or
    // a name unknown it gives false and the style's value stays unset.
    auto named = [&](const char* field, const auto& names, const char* what) -> bool {
      if (!e.Read(field, text)) return false;
      if (names.find(text) != names.end()) return true;
      e.Problem(field, std::string(what) + " of " + t.file_ + " (found \"" + text + "\")");
      return false;
    };
    if (named("extends", styleNames, "a style")) w.extends = text;
    // The name is known to exist here, so operator[] does not add an entry.
    if (named("color", t.colors_, "a colour")) s.color = t.colors_[text], w.colorSet = true;
    w.alphaSet = e.Read("alpha", w.alpha, FloatRange{0, 1});
    if (e.Read("shape", text)) {
      // Set for "none" as well: hasShape with a null sprite is what clears an inherited shape.
      s.hasShape = true;
      if (text != "none") {
        auto it = shapes.find(text);
        if (it == shapes.end())
          e.Problem("shape", "a shape of " + t.file_ + " or \"none\" (found \"" + text + "\")");
        else
          s.sprite = it->second;
      }
    }
    if (e.ReadChoice("fillMethod", text, {"none", "horizontal", "vertical", "radial"}))
      for (auto& [n, m] : kFills)
        if (n == text) s.fillMethod = m;
    // Has no starting value; it is read only where Read has returned true and filled it.
    bool b;
    if (e.Read("blocksPointer", b)) s.blocksPointer = b;
    if (named("font", fonts, "a font")) s.font = fonts[text];
    if (e.Read("bold", b)) s.bold = b;
    if (named("textColor", t.colors_, "a colour")) s.textColor = t.colors_[text], w.textColorSet = true;
    w.textAlphaSet = e.Read("textAlpha", w.textAlpha, FloatRange{0, 1});
    if (e.ReadChoice(
            "align", text,
            {"topLeft", "top", "topRight", "left", "center", "right", "bottomLeft", "bottom", "bottomRight"}))
      for (auto& [n, a] : kAligns)
        if (n == text) s.align = a;
    if (e.Read("wrap", b)) s.wrap = b;
    float scale;
    if (e.Read("captionScale", scale, FloatRange{0.05f, 1})) s.captionScale = scale;
    if (e.Read("textInset", scale, FloatRange{0, 500})) s.textInset = scale;
    if (e.Read("open", text)) {
      // An empty name is allowed and switches off an animation inherited from an extended style.
      if (!text.empty() && !t.animations_.contains(text))
        e.Problem("open", "an animation of " + t.file_ + " (found \"" + text + "\")");
      s.open = text;
      w.openSet = true;
    }
    written[name] = std::move(w);
  });

  // Folds each style's chain of extended styles in, the nearest one last.
  std::set<std::string> visiting;
  // Finished styles are kept in styles_, so a base shared by many is folded once. The returned
  // references stay good while more styles are added, because inserting into a std::map does not
  // move its entries.
  std::function<const Style&(const std::string&)> resolve = [&](const std::string& name) -> const Style& {
    if (auto done = t.styles_.find(name); done != t.styles_.end()) return done->second;
    const Written& w = written.at(name);
    // Holds the styles being folded right now. If a extends b and b extends a, folding a asks for
    // b, which asks for a again; the insert fails and the error ends what would be endless
    // recursion.
    if (!visiting.insert(name).second)
      throw LayoutError(t.file_, "styles." + name, "field \"extends\" must not lead back to this style");
    // A copy, so the changes below do not reach the extended style.
    Style s = w.extends.empty() ? Style{} : resolve(w.extends);
    const Style& o = w.own;
    if (w.colorSet) s.color = o.color;
    // Comes after the colour, so alpha scales the style's own colour if it has one and the
    // inherited one if not. Factors multiply along the chain: a colour with alpha 0.8 and a factor
    // of 0.5 gives 0.4, and a style extending that with 0.5 gives 0.2.
    if (w.alphaSet) {
      if (!s.color) throw LayoutError(t.file_, "styles." + name, "field \"alpha\" needs a colour");
      s.color->a *= w.alpha;
    }
    if (o.hasShape) s.hasShape = true, s.sprite = o.sprite;
    if (o.fillMethod) s.fillMethod = o.fillMethod;
    if (o.blocksPointer) s.blocksPointer = o.blocksPointer;
    // A new font brings its own weight, so an inherited "bold" is dropped. A "bold" written in
    // this same style is applied on the next line and still wins.
    if (o.font) s.font = o.font, s.bold.reset();
    if (o.bold) s.bold = o.bold;
    if (w.textColorSet) s.textColor = o.textColor;
    // Works like alpha above, on the text colour.
    if (w.textAlphaSet) {
      if (!s.textColor)
        throw LayoutError(t.file_, "styles." + name, "field \"textAlpha\" needs a text colour");
      s.textColor->a *= w.textAlpha;
    }
    if (o.align) s.align = o.align;
    if (o.wrap) s.wrap = o.wrap;
    if (o.captionScale) s.captionScale = o.captionScale;
    if (o.textInset) s.textInset = o.textInset;
    if (w.openSet) s.open = o.open;
    visiting.erase(name);
    return t.styles_[name] = std::move(s);
  };
  // Styles that no widget uses are folded too, so a loop or a factor without a colour is found at
  // load time.
  for (const auto& [name, w] : written) resolve(name);
  return t;
}

std::shared_ptr<const Theme> Theme::LoadShared(const std::string& path) {
  struct Entry {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    std::shared_ptr<const Theme> theme;
  };
  static std::mutex lock;
  static std::map<std::string, Entry> cache;
  std::error_code ec;
  // Time and size are taken before the file is read. If it is saved again during the read, the
  // entry carries the older stamp and the next call parses it anew.
  auto time = std::filesystem::last_write_time(path, ec);
  auto size = ec ? 0 : std::filesystem::file_size(path, ec);
  if (!ec) {
    std::lock_guard<std::mutex> hold(lock);
    auto it = cache.find(path);
    if (it != cache.end() && it->second.time == time && it->second.size == size) return it->second.theme;
  }
  // Parsed outside the lock, so a slow load does not hold up other threads. Two threads may both
  // parse the same file; the one that finishes last fills the cache. If Load throws, nothing is
  // stored.
  auto theme = std::make_shared<const Theme>(Load(path));
  if (!ec) {
    std::lock_guard<std::mutex> hold(lock);
    cache[path] = Entry{time, size, theme};
  }
  return theme;
}

const Theme::Style* Theme::FindStyle(std::string_view name) const {
  auto it = styles_.find(name);
  return it == styles_.end() ? nullptr : &it->second;
}

const Theme::Animation* Theme::FindAnimation(std::string_view name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : &it->second;
}

std::optional<Color> Theme::FindColor(std::string_view name) const {
  auto it = colors_.find(name);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

const Theme::Style& Theme::StyleOrThrow(std::string_view name) const {
  const Style* s = FindStyle(name);
  if (!s) throw LayoutError(file_, "styles", "no style \"" + std::string(name) + "\"");
  return *s;
}

// Fields the style leaves unset keep the image's present values. A shape of "none" does count as
// set and puts a null sprite on the image.
void Theme::ApplyBox(Image& image, const Style& s) {
  if (s.color) image.color = *s.color;
  if (s.hasShape) image.sprite = s.sprite;
  if (s.fillMethod) image.fillMethod = *s.fillMethod;
  if (s.blocksPointer) image.blocksPointer = *s.blocksPointer;
}

void Theme::ApplyText(Label& label, const Style& s) {
  if (s.font) {
    label.fontSize = s.font->size;
    label.bold = s.font->bold;
  }
  // After the font, so the style's own "bold" overrides the font's weight.
  if (s.bold) label.bold = *s.bold;
  if (s.textColor) label.color = *s.textColor;
  if (s.align) label.alignment = *s.align;
  if (s.wrap) label.wrap = *s.wrap;
}

void Theme::Paint(Image& image, std::string_view style) const {
  ApplyBox(image, StyleOrThrow(style));
}

void Theme::Paint(Label& label, std::string_view style) const {
  ApplyText(label, StyleOrThrow(style));
}

void Theme::AddOpening(GameObject& object, std::string_view animation) const {
  const Animation* a = FindAnimation(animation);
  if (!a) throw LayoutError(file_, "animations", "no animation \"" + std::string(animation) + "\"");
  AddOpening(object, *a);
}

void Theme::AddOpening(GameObject& object, const Animation& a) {
  if (!object.Get<UIRect>()) object.Add<UIRect>();
  auto* anim = object.Add<Animator>();
  anim->useUnscaledTime = true;
  // A pop is given only its starting scale; a fade runs from its starting opacity to 1.
  if (a.kind == Animation::Kind::Pop)
    anim->AddState("Pop", a.seconds).Clip(UIClips::Pop(a.from));
  else
    anim->AddState("FadeIn", a.seconds).Clip(UIClips::Fade(a.from, 1));
}

}  // namespace ff
