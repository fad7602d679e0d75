/*
 * Each frame brings the stack of open panels in line with their active flags, handles the back
 * key, advances closing panels and turns the camera. CloseTop only queues a panel in closing_;
 * OnFrame shrinks it and switches it off. Until then it stays in the stack, but Top and OpenIds
 * pass over it.
 */
#include "game/menu/MenuPanels.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIRect.h"
#include "game/menu/MenuCamera.h"

namespace ff {

MenuPanels::MenuPanels() {
  RegisterOperation("CloseTop", [this] { CloseTop(); });
  RegisterOperation("Quit", [this] { Quit(); });
}

const MenuPanels::Entry* MenuPanels::EntryOf(const GameObject* panel) const {
  for (const Entry& e : panels)
    if (e.panel.get() == panel) return &e;
  return nullptr;
}

bool MenuPanels::IsClosing(const GameObject* panel) const {
  return std::any_of(closing_.begin(), closing_.end(),
                     [&](const Closing& c) { return c.panel.get() == panel; });
}

// Drops panels that were switched off and appends newly active ones, which keeps the stack in
// opening order; panels found in the same call go in the order of the panels list.
void MenuPanels::Sync() {
  std::erase_if(stack_, [](const Ref<GameObject>& p) { return !p || !p->IsActiveSelf(); });
  for (const Entry& e : panels) {
    if (!e.panel || !e.panel->IsActiveSelf()) continue;
    if (std::none_of(stack_.begin(), stack_.end(),
                     [&](const Ref<GameObject>& p) { return p.get() == e.panel.get(); }))
      stack_.push_back(e.panel);
  }
}

GameObject* MenuPanels::Top() const {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
    if (*it && (*it)->IsActiveSelf() && !IsClosing(it->get())) return it->get();
  return nullptr;
}

std::vector<std::string> MenuPanels::OpenIds() const {
  std::vector<std::string> ids;
  for (const Ref<GameObject>& p : stack_)
    if (const Entry* e = EntryOf(p.get()); e && p->IsActiveSelf() && !IsClosing(p.get()))
      ids.push_back(e->id);
  return ids;
}

void MenuPanels::CloseTop() {
  // Picks up a panel opened since the last frame, which Top would otherwise miss.
  Sync();
  if (blockingPanel && blockingPanel->IsActiveSelf()) return;
  GameObject* top = Top();
  if (!top) return;
  closing_.push_back({top, 0});
}

void MenuPanels::Quit() {
  gameObject().engine().RequestQuit();
}

void MenuPanels::OnFrame() {
  Sync();
  if (Input* in = Input::Current(); in && (in->WasPressed("Escape") || in->WasPressed("PadB"))) {
    if (Top())
      CloseTop();
    else if (quitPanel && !(blockingPanel && blockingPanel->IsActiveSelf()))
      quitPanel->SetActive(true);
    Sync();
  }

  // Closing panels shrink and fade in real time, then switch off and get their look back for the next
  // opening.
  for (Closing& c : closing_) {
    if (!c.panel) continue;
    c.elapsed += Time::UnscaledDeltaTime();
    float t = std::min(1.0f, c.elapsed / kCloseSeconds);
    // Halfway, at 0.08 of 0.16 seconds, t is 0.5, the scale 0.925 and the opacity 0.5.
    float scale = 1 + (kClosedScale - 1) * t;
    c.panel->transform().SetLocalScale({scale, scale, 1});
    if (UIRect* r = c.panel->Get<UIRect>()) r->groupOpacity = 1 - t;
    if (t >= 1) {
      c.panel->SetActive(false);
      c.panel->transform().SetLocalScale({1, 1, 1});
      if (UIRect* r = c.panel->Get<UIRect>()) r->groupOpacity = 1;
    }
  }
  std::erase_if(closing_, [](const Closing& c) { return !c.panel || !c.panel->IsActiveSelf(); });
  // Takes out panels just switched off, so one reopened before the next frame goes on top, not
  // back to its old place.
  Sync();

  const Entry* top = EntryOf(Top());
  int view = top ? top->view : mainView;
  // Without a camera view_ is left as it was, so the turn still happens once there is one.
  if (view != view_ && menuCamera) {
    menuCamera->ChangePos(view);
    view_ = view;
  }
}

}  // namespace ff
