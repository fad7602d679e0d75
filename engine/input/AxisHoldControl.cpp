/*
 * Sums what held on-screen buttons add to an axis, recomputed on each call from the controls the
 * engine finds; a control counts only while it and its button are active.
 */
#include "engine/input/AxisHoldControl.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace ff {

bool AxisHoldControl::IsHeld() const {
  if (!IsActiveAndEnabled()) return false;
  Button* b = button.get();
  if (!b) b = gameObject().Get<Button>();
  return b && b->IsActiveAndEnabled() && b->IsHeld();
}

float AxisHoldControl::Contribution(std::string_view axis) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return 0;
  float v = 0;
  // Opposite controls held together cancel: -1 + 1 gives 0.
  for (AxisHoldControl* c : e->FindAll<AxisHoldControl>())
    if (c->axis == axis && c->IsHeld()) v += c->value;
  return Mathf::Clamp(v, -1.0f, 1.0f);
}

}  // namespace ff
