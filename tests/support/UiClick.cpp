#include "tests/support/UiClick.h"

#include <gtest/gtest.h>

#include "engine/ui/UISystem.h"

namespace ff::testing {

void Click(Engine& engine, const std::string& path) {
  GameObject* o = engine.FindByPath(path);
  ASSERT_NE(o, nullptr) << "nothing at " << path;
  UISystem& ui = UISystem::Of(engine);
  ui.LayoutNow();
  GameObject* hit = ui.HitTest(ui.CenterOf(*o));
  ASSERT_EQ(hit, o) << path << " is covered or not clickable (its centre hits "
                    << (hit ? hit->Path() : "nothing") << ")";
  ui.Tap(ui.CenterOf(*o));
  engine.Frame(1.0f / 60);
}

}  // namespace ff::testing
