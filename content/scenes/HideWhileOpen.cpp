/*
 * Remembers the objects it switched off itself, so that closing turns back on only those and
 * leaves already hidden ones alone.
 */
#include "content/scenes/HideWhileOpen.h"

#include "engine/scene/GameObject.h"

namespace ff {

void HideWhileOpen::OnEnabled() {
  for (const Ref<GameObject>& o : others)
    if (o && o->IsActiveSelf()) {
      o->SetActive(false);
      hidden_.push_back(o);
    }
}

void HideWhileOpen::OnDisabled() {
  for (const Ref<GameObject>& o : hidden_)
    if (o) o->SetActive(true);
  hidden_.clear();
}

}  // namespace ff
