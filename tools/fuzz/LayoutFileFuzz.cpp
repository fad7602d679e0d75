#include <memory>
#include <string>
#include <string_view>

#include "content/common/ContentData.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "tools/fuzz/FuzzFile.h"

// Every input is read as a theme and as a layout over the shipped theme: either it builds, or it stops with a
// LayoutError naming the file; nothing else may come out of it (no crash, no other exception, no hang).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ff::QuietLog();
  static ff::Engine engine;
  static std::shared_ptr<const ff::Theme> shipped =
      ff::Theme::LoadShared(ff::ContentData::Path("ui/theme.json"));
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    ff::Theme t = ff::Theme::Parse(text, "theme.json");
    (void)t;
  } catch (const ff::LayoutError& e) {
    if (e.File() != "theme.json") std::abort();
  }
  ff::GameObject* canvas = ff::GameObject::Create("Canvas");
  canvas->Add<ff::UIRect>();
  canvas->Add<ff::Canvas>();
  try {
    ff::Layout layout(shipped);
    layout.LoadText(text, "screen.json", canvas->transform());
    layout.BindActions();
    ff::UISystem::Of(engine).LayoutNow();
  } catch (const ff::LayoutError& e) {
    if (e.File() != "screen.json") std::abort();
  }
  engine.Destroy(canvas);
  engine.Frame(1.0f / 60);
  return 0;
}
