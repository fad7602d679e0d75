#include "engine/ui/Theme.h"

#include <filesystem>
#include <mutex>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/SpriteMaker.h"
#include "engine/ui/UIClips.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiFileReader.h"

namespace ff {

namespace {

using Json = UiFileReader::Json;

// Sprites are made once per shape and size for the whole run, so reloading a theme at every scene load costs
// no repainting and the renderer keeps one texture per shape.
std::shared_ptr<Sprite> CachedSprite(const std::string& key,
                                     const std::function<std::shared_ptr<Sprite>()>& make) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<Sprite>> cache;
  std::lock_guard<std::mutex> hold(lock);
  auto& s = cache[key];
  if (!s) s = make();
  return s;
}

std::shared_ptr<Sprite> ReadShape(const UiFileReader& r, const std::string& name, const Json& j) {
  r.OnlyKnown(j, {"kind", "size", "radius", "shadow", "thickness"});
  std::string kind;
  if (!r.Read(j, "kind", kind)) r.Fail("kind", "missing (expected \"rounded\", \"circle\" or \"ring\")");
  int size = 128, radius = 0, shadow = 0, thickness = 8;
  r.Read(j, "size", size, 4, 512);
  r.Read(j, "radius", radius, 0, size / 2);
  r.Read(j, "shadow", shadow, 0, size / 4);
  r.Read(j, "thickness", thickness, 1, size / 2);
  std::string sprite = "ui-" + name;
  std::string key = sprite + "/" + kind + "/" + std::to_string(size) + "/" + std::to_string(radius) + "/" +
                    std::to_string(shadow) + "/" + std::to_string(thickness);
  if (kind == "rounded")
    return CachedSprite(key, [&] { return SpriteMaker::RoundedRect(sprite, size, size, radius, shadow); });
  if (kind == "circle") return CachedSprite(key, [&] { return SpriteMaker::Circle(sprite, size); });
  if (kind == "ring") return CachedSprite(key, [&] { return SpriteMaker::Ring(sprite, size, thickness); });
  r.Fail("kind", "unknown shape kind \"" + kind + "\" (expected \"rounded\", \"circle\" or \"ring\")");
}

bool ParseAlign(std::string_view s, TextAlign& out) {
  static const std::pair<std::string_view, TextAlign> names[] = {
      {"topLeft", TextAlign::TopLeft},        {"top", TextAlign::Top},
      {"topRight", TextAlign::TopRight},      {"left", TextAlign::Left},
      {"center", TextAlign::Center},          {"right", TextAlign::Right},
      {"bottomLeft", TextAlign::BottomLeft},  {"bottom", TextAlign::Bottom},
      {"bottomRight", TextAlign::BottomRight}};
  for (auto& [n, a] : names)
    if (n == s) {
      out = a;
      return true;
    }
  return false;
}

bool ParseFill(std::string_view s, FillMethod& out) {
  static const std::pair<std::string_view, FillMethod> names[] = {{"none", FillMethod::None},
                                                                  {"horizontal", FillMethod::Horizontal},
                                                                  {"vertical", FillMethod::Vertical},
                                                                  {"radial", FillMethod::Radial}};
  for (auto& [n, m] : names)
    if (n == s) {
      out = m;
      return true;
    }
  return false;
}

struct Builder {
  const std::string& file;
  const Json& styles;
  const std::map<std::string, Color, std::less<>>& colors;
  const std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& shapes;
  const std::map<std::string, Theme::Font, std::less<>>& fonts;
  const std::map<std::string, Theme::Animation, std::less<>>& animations;
  std::map<std::string, Theme::Style, std::less<>>& out;
  std::set<std::string> visiting;

  Color NamedColor(const UiFileReader& r, std::string_view field, const std::string& name) {
    auto it = colors.find(name);
    if (it == colors.end()) r.Fail(field, "unknown colour \"" + name + "\"");
    return it->second;
  }

  const Theme::Style& Resolve(const std::string& name) {
    if (auto done = out.find(name); done != out.end()) return done->second;
    UiFileReader r(file, "styles/" + name);
    const Json& j = styles.at(name);
    if (!j.is_object()) r.Fail("", "expected an object");
    r.OnlyKnown(j, {"extends", "color", "alpha", "shape", "fillMethod", "blocksPointer", "font", "bold",
                    "textColor", "textAlpha", "align", "wrap", "captionScale", "open"});
    if (!visiting.insert(name).second) r.Fail("extends", "styles extend each other in a circle");
    Theme::Style s;
    std::string text;
    if (r.Read(j, "extends", text)) {
      if (!styles.contains(text)) r.Fail("extends", "unknown style \"" + text + "\"");
      s = Resolve(text);
    }
    float alpha = 1;
    bool hasAlpha = r.Read(j, "alpha", alpha, 0, 1);
    if (r.Read(j, "color", text)) s.color = NamedColor(r, "color", text);
    if (hasAlpha) {
      if (!s.color) r.Fail("alpha", "needs a colour");
      s.color->a *= alpha;
    }
    if (r.Read(j, "shape", text)) {
      s.hasShape = true;
      if (text == "none") {
        s.sprite = nullptr;
      } else {
        auto it = shapes.find(text);
        if (it == shapes.end()) r.Fail("shape", "unknown shape \"" + text + "\"");
        s.sprite = it->second;
      }
    }
    if (r.Read(j, "fillMethod", text)) {
      FillMethod m;
      if (!ParseFill(text, m))
        r.Fail("fillMethod", "expected \"none\", \"horizontal\", \"vertical\" or \"radial\"");
      s.fillMethod = m;
    }
    bool b;
    if (r.Read(j, "blocksPointer", b)) s.blocksPointer = b;
    if (r.Read(j, "font", text)) {
      auto it = fonts.find(text);
      if (it == fonts.end()) r.Fail("font", "unknown font \"" + text + "\"");
      s.font = it->second;
      s.bold.reset();
    }
    if (r.Read(j, "bold", b)) s.bold = b;
    if (r.Read(j, "textColor", text)) s.textColor = NamedColor(r, "textColor", text);
    if (r.Read(j, "textAlpha", alpha, 0, 1)) {
      if (!s.textColor) r.Fail("textAlpha", "needs a text colour");
      s.textColor->a *= alpha;
    }
    if (r.Read(j, "align", text)) {
      TextAlign a;
      if (!ParseAlign(text, a)) r.Fail("align", "unknown alignment \"" + text + "\"");
      s.align = a;
    }
    if (r.Read(j, "wrap", b)) s.wrap = b;
    float scale;
    if (r.Read(j, "captionScale", scale, 0.05f, 1)) s.captionScale = scale;
    if (r.Read(j, "open", text)) {
      if (!text.empty() && !animations.contains(text)) r.Fail("open", "unknown animation \"" + text + "\"");
      s.open = text;
    }
    visiting.erase(name);
    return out[name] = std::move(s);
  }
};

}  // namespace

Theme Theme::Load(const std::string& path) {
  return Parse(UiFileReader::ReadFile(path), path);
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
  auto time = std::filesystem::last_write_time(path, ec);
  auto size = ec ? 0 : std::filesystem::file_size(path, ec);
  if (!ec) {
    std::lock_guard<std::mutex> hold(lock);
    auto it = cache.find(path);
    if (it != cache.end() && it->second.time == time && it->second.size == size) return it->second.theme;
  }
  auto theme = std::make_shared<const Theme>(Load(path));
  if (!ec) {
    std::lock_guard<std::mutex> hold(lock);
    cache[path] = Entry{time, size, theme};
  }
  return theme;
}

Theme Theme::Parse(std::string_view text, const std::string& fileName) {
  Json j = UiFileReader::ParseText(text, fileName);
  Theme t;
  t.file_ = fileName;
  UiFileReader top(t.file_, "");
  top.OnlyKnown(j, {"colors", "shapes", "fonts", "animations", "styles"});

  for (auto& [name, v] : top.ObjectIn(j, "colors").items()) {
    UiFileReader r(t.file_, "colors/" + name);
    Color c;
    if (!v.is_string() || !UiFileReader::ParseColor(v.get<std::string>(), c))
      r.Fail("", "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    t.colors_[name] = c;
  }
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> shapes;
  if (j.contains("shapes"))
    for (auto& [name, v] : top.ObjectIn(j, "shapes").items()) {
      UiFileReader r(t.file_, "shapes/" + name);
      if (!v.is_object()) r.Fail("", "expected an object");
      shapes[name] = ReadShape(r, name, v);
    }
  std::map<std::string, Font, std::less<>> fonts;
  if (j.contains("fonts"))
    for (auto& [name, v] : top.ObjectIn(j, "fonts").items()) {
      UiFileReader r(t.file_, "fonts/" + name);
      if (!v.is_object()) r.Fail("", "expected an object");
      r.OnlyKnown(v, {"size", "bold"});
      Font f;
      if (!r.Read(v, "size", f.size, 1, 1000)) r.Fail("size", "missing (expected a number)");
      r.Read(v, "bold", f.bold);
      fonts[name] = f;
    }
  if (j.contains("animations"))
    for (auto& [name, v] : top.ObjectIn(j, "animations").items()) {
      UiFileReader r(t.file_, "animations/" + name);
      if (!v.is_object()) r.Fail("", "expected an object");
      r.OnlyKnown(v, {"kind", "seconds", "from"});
      Animation a;
      std::string kind;
      if (!r.Read(v, "kind", kind)) r.Fail("kind", "missing (expected \"pop\" or \"fade\")");
      if (kind == "pop")
        a.kind = Animation::Kind::Pop;
      else if (kind == "fade")
        a.kind = Animation::Kind::Fade, a.from = 0;
      else
        r.Fail("kind", "unknown animation kind \"" + kind + "\" (expected \"pop\" or \"fade\")");
      r.Read(v, "seconds", a.seconds, 0.01f, 60);
      r.Read(v, "from", a.from, 0, 1);
      t.animations_[name] = a;
    }
  const Json& styles = top.ObjectIn(j, "styles");
  Builder b{t.file_, styles, t.colors_, shapes, fonts, t.animations_, t.styles_, {}};
  for (auto& [name, v] : styles.items()) b.Resolve(name);
  return t;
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
  if (!s) throw LayoutError(file_, "styles", std::string(name), "unknown style");
  return *s;
}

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
  if (!a) throw LayoutError(file_, "animations", std::string(animation), "unknown animation");
  AddOpening(object, *a);
}

void Theme::AddOpening(GameObject& object, const Animation& a) {
  if (!object.Get<UIRect>()) object.Add<UIRect>();
  auto* anim = object.Add<Animator>();
  anim->useUnscaledTime = true;
  if (a.kind == Animation::Kind::Pop)
    anim->AddState("Pop", a.seconds).Clip(UIClips::Pop(a.from));
  else
    anim->AddState("FadeIn", a.seconds).Clip(UIClips::Fade(a.from, 1));
}

}  // namespace ff
