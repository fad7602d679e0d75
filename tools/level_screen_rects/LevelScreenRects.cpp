/*
 * Turns the level scene's user interface into a flat list of widgets and converts that list to
 * text and back. The capture runs the real scene for 40 frames, settles the layout, then walks
 * each screen's tree with an explicit stack and copies position, colours and style from the
 * components it finds. Formatting and parsing mirror each other field by field, so a change to the
 * order or number of fields must be made in both.
 */
#include "tools/level_screen_rects/LevelScreenRects.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "content/scenes/SceneCatalog.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

// Rounds to the nearest byte, halves away from zero: 0.5 gives 127.5 and so 128. Nothing is
// clamped, so a channel above 1 gives more than 255.
int Byte(float c) {
  return static_cast<int>(std::lround(c * 255));
}

void Bytes(const Color& c, int out[4]) {
  out[0] = Byte(c.r), out[1] = Byte(c.g), out[2] = Byte(c.b), out[3] = Byte(c.a);
}

}  // namespace

std::vector<ScreenWidget> CaptureLevelScreens() {
  // Set before the engine is built and undone after the inner block has destroyed it, so the
  // engine's whole life falls within the in-memory store.
  Prefs::UseInMemory();
  std::vector<ScreenWidget> out;
  {
    Engine engine;
    SceneCatalog::RegisterAll(engine);
    if (engine.LoadSceneNow("Gameplay")) {
      engine.RunFrames(40);  // the instructions' opening pop has ended
      UISystem& ui = UISystem::Of(engine);
      ui.LayoutNow();
      for (const char* root : {"LevelUI", "SettingsUI", "Overlay", "Fade"}) {
        GameObject* r = engine.FindByPath(root);
        if (!r) continue;
        std::vector<Transform*> stack{&r->transform()};
        while (!stack.empty()) {
          Transform* t = stack.back();
          stack.pop_back();
          auto kids = t->Children();
          // Pushed last to first, so that the first child is popped first and siblings keep their
          // order.
          for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
          GameObject& o = t->gameObject();
          // An object without a rectangle gives no row, but its children are already on the stack
          // and still get theirs.
          if (!o.Get<UIRect>()) continue;
          ScreenWidget w;
          w.path = o.Path();
          w.rect = ui.ReferenceRectOf(o);
          if (Image* i = o.Get<Image>()) {
            Bytes(i->color, w.fill);
            if (i->sprite) w.sprite = i->sprite->name;
            w.look = static_cast<int>(i->fillMethod) * 10 + (i->blocksPointer ? 1 : 0);
          }
          if (Label* l = o.Get<Label>()) {
            w.fontSize = l->fontSize, w.bold = l->bold;
            Bytes(l->color, w.text);
            // Replaces the image's value when an object has both components; the fill colour and
            // sprite stay.
            w.look = static_cast<int>(l->alignment) * 10 + (l->wrap ? 1 : 0);
          }
          out.push_back(std::move(w));
        }
      }
    }
  }
  Prefs::Use(nullptr);
  return out;
}

std::string FormatScreenWidgets(const std::vector<ScreenWidget>& widgets) {
  std::string text;
  char line[1024];
  for (const ScreenWidget& w : widgets) {
    std::snprintf(
        line, sizeof line, "%s\t%.9g\t%.9g\t%.9g\t%.9g\t%d\t%d\t%d\t%d\t%.9g\t%d\t%d\t%d\t%d\t%d\t%s\t%d\n",
        w.path.c_str(), w.rect.x, w.rect.y, w.rect.w, w.rect.h, w.fill[0], w.fill[1], w.fill[2], w.fill[3],
        w.fontSize, w.bold ? 1 : 0, w.text[0], w.text[1], w.text[2], w.text[3], w.sprite.c_str(), w.look);
    text += line;
  }
  return text;
}

std::optional<std::vector<ScreenWidget>> ParseScreenWidgets(const std::string& text, std::string& error) {
  std::vector<ScreenWidget> widgets;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    // Empty fields are kept, so a widget without a sprite still splits into the full count.
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // 1 path, 4 rect, 4 fill, font size, bold, 4 text colour, sprite and look make 17.
    if (fields.size() != 17) {
      error =
          "line " + std::to_string(number) + ": " + std::to_string(fields.size()) + " fields, 17 expected";
      return std::nullopt;
    }
    size_t next = 1;
    bool numbersRead = true;
    // Takes the fields in order through the shared index. A field must be a number to its last
    // character: "12px" clears the flag, which is tested once after the whole row.
    auto nextNumber = [&] {
      const std::string& f = fields[next++];
      char* end = nullptr;
      const double v = std::strtod(f.c_str(), &end);
      if (f.empty() || *end != '\0') numbersRead = false;
      return v;
    };
    ScreenWidget w;
    w.path = fields[0];
    w.rect.x = static_cast<float>(nextNumber());
    w.rect.y = static_cast<float>(nextNumber());
    w.rect.w = static_cast<float>(nextNumber());
    w.rect.h = static_cast<float>(nextNumber());
    for (int& c : w.fill) c = static_cast<int>(nextNumber());
    w.fontSize = static_cast<float>(nextNumber());
    w.bold = nextNumber() != 0;
    for (int& c : w.text) c = static_cast<int>(nextNumber());
    w.sprite = fields[next++];
    w.look = static_cast<int>(nextNumber());
    if (!numbersRead || w.path.empty()) {
      error = "line " + std::to_string(number) + ": a path and numbers expected in \"" + line + "\"";
      return std::nullopt;
    }
    widgets.push_back(std::move(w));
  }
  return widgets;
}

}  // namespace ff
