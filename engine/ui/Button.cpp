/*
 * Runs a button's click actions and tracks which pointers hold it down; clicks and presses need
 * IsInteractable, but releases are accepted in any state, so a hold can still end.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace ff {

void Button::OnCreated() {
  if (!targetImage) targetImage = gameObject().Get<Image>();
}

// Ids count up and are not reused, so a stale one cannot remove a later action.
int Button::AddAction(Action a) {
  int id = nextId_++;
  added_.push_back({id, std::move(a)});
  return id;
}

bool Button::RemoveAction(int id) {
  auto it = std::find_if(added_.begin(), added_.end(), [&](const Added& x) { return x.id == id; });
  if (it == added_.end()) return false;
  added_.erase(it);
  return true;
}

void Button::RemoveAddedActions() {
  added_.clear();
}

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && Alive();
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  // Copies: an action may rewire or destroy this button.
  std::vector<Action> run = boundActions;
  for (const Added& a : added_) run.push_back(a.action);
  for (auto& a : run)
    if (a) a();
  // Touches no member here, since an action may have destroyed this button.
  return true;
}

void Button::PointerPressed(int pointerId) {
  if (!IsInteractable()) return;
  if (std::find(holders_.begin(), holders_.end(), pointerId) == holders_.end()) holders_.push_back(pointerId);
}

void Button::PointerReleased(int pointerId) {
  holders_.erase(std::remove(holders_.begin(), holders_.end(), pointerId), holders_.end());
}

Color Button::CurrentTint() const {
  // Tested first, so the disabled tint wins even while a pointer still holds the button.
  if (!interactable) return disabledTint;
  if (IsHeld()) return pressedTint;
  return Color::White();
}

}  // namespace ff
