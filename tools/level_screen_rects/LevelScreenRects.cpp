#include "tools/level_screen_rects/LevelScreenRects.h"

#include <cmath>
#include <cstdio>

#include "content/scenes/SceneCatalog.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace ff {
namespace {

int Byte(float c) {
  return static_cast<int>(std::lround(c * 255));
}

void Bytes(const Color& c, int out[4]) {
  out[0] = Byte(c.r), out[1] = Byte(c.g), out[2] = Byte(c.b), out[3] = Byte(c.a);
}

}  // namespace

std::vector<ScreenWidget> CaptureLevelScreens() {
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
          for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
          GameObject& o = t->gameObject();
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
        line, sizeof line,
        "{\"%s\", {%.9g, %.9g, %.9g, %.9g}, {%d, %d, %d, %d}, %.9g, %s, {%d, %d, %d, %d}, \"%s\", %d},\n",
        w.path.c_str(), w.rect.x, w.rect.y, w.rect.w, w.rect.h, w.fill[0], w.fill[1], w.fill[2], w.fill[3],
        w.fontSize, w.bold ? "true" : "false", w.text[0], w.text[1], w.text[2], w.text[3], w.sprite.c_str(),
        w.look);
    text += line;
  }
  return text;
}

}  // namespace ff
