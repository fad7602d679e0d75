/*
 * Checks that UI controls can be reached, using the UI system's own hit test at a control's
 * centre. One function taps a control after proving that the tap would land on it; the other lists
 * the reachable controls that lie under a cover. Both lay the UI out first, so that positions are
 * current.
 */
#include "tests/support/UiClick.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"

namespace ff::testing {

void Click(Engine& engine, const std::string& path) {
  GameObject* o = engine.FindByPath(path);
  ASSERT_NE(o, nullptr) << "nothing at " << path;
  UISystem& ui = UISystem::Of(engine);
  ui.LayoutNow();
  GameObject* hit = ui.HitTest(ui.CenterOf(*o));
  // A failed assertion returns from this function only, so no tap is sent but the calling test
  // goes on.
  ASSERT_EQ(hit, o) << path << " is covered or not clickable (its centre hits "
                    << (hit ? hit->Path() : "nothing") << ")";
  ui.Tap(ui.CenterOf(*o));
  engine.Frame(1.0f / 60);
}

}  // namespace ff::testing

namespace ff::testing {

std::vector<std::string> ControlsUnder(Engine& engine, const std::string& coverPath) {
  std::vector<std::string> out;
  GameObject* cover = engine.FindByPath(coverPath);
  if (!cover) return out;
  UISystem& ui = UISystem::Of(engine);
  ui.LayoutNow();
  std::vector<std::pair<std::string, Rect>> covers;
  for (Transform* t : cover->transform().Children())
    if (t->gameObject().IsActive() && ui.IsShown(t->gameObject()))
      covers.push_back({t->gameObject().Name(), ui.ReferenceRectOf(t->gameObject())});
  if (covers.empty()) return out;
  // The covering canvas is switched off while the controls' centres are hit, so a control counts as one a
  // player reaches whether or not the cover is over it.
  Transform* top = &cover->transform();
  while (top->Parent()) top = top->Parent();
  // Null when the topmost object has no canvas; then nothing is switched off and the hits are
  // tested with the cover in place.
  Canvas* coverCanvas = top->gameObject().Get<Canvas>();
  const bool wasOn = coverCanvas && coverCanvas->IsEnabled();
  if (wasOn) coverCanvas->SetEnabled(false);
  auto within = [](const GameObject* o, const GameObject* root) {
    for (const Transform* t = &o->transform(); t; t = t->Parent())
      if (&t->gameObject() == root) return true;
    return false;
  };
  // Controls under the cover's own topmost object are skipped, since they belong to the covering
  // screen.
  auto check = [&](Component& control, bool interactable) {
    GameObject& o = control.gameObject();
    if (!interactable || !o.IsActive() || !control.IsEnabled() || !ui.IsShown(o) ||
        within(&o, &top->gameObject()))
      return;
    GameObject* hit = ui.HitTest(ui.CenterOf(o));
    // The hit may be a child of the control, such as a label inside a button, so descendants count
    // as well.
    if (!hit || !within(hit, &o)) return;
    const Rect r = ui.ReferenceRectOf(o);
    for (const auto& [name, c] : covers) {
      const Rect both = Rect::Intersect(r, c);
      // Rectangles that only share an edge have an intersection of zero width or height and are
      // not reported.
      if (both.w > 0 && both.h > 0) out.push_back(o.Path() + " under " + name);
    }
  };
  for (Button* b : engine.FindAll<Button>()) check(*b, b->IsInteractable());
  for (Slider* s : engine.FindAll<Slider>()) check(*s, s->IsInteractable());
  for (InputField* f : engine.FindAll<InputField>()) check(*f, f->IsInteractable());
  if (wasOn) coverCanvas->SetEnabled(true);
  return out;
}

}  // namespace ff::testing
