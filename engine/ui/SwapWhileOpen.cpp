/*
 * Turns objects off and on when enabled and reverses it when disabled. An object already in the
 * wanted state is not recorded, so closing leaves it alone.
 */
#include "engine/ui/SwapWhileOpen.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace ff {

void SwapWhileOpen::OnEnabled() {
  Engine& engine = gameObject().engine();
  for (const std::string& path : hide)
    if (GameObject* o = engine.FindByPath(path); o && o->IsActiveSelf()) {
      o->SetActive(false);
      hidden_.emplace_back(o);
    }
  for (const std::string& path : show)
    if (GameObject* o = engine.FindByPath(path); o && !o->IsActiveSelf()) {
      o->SetActive(true);
      shown_.emplace_back(o);
    }
}

void SwapWhileOpen::OnDisabled() {
  for (const Ref<GameObject>& o : hidden_)
    if (o) o->SetActive(true);
  for (const Ref<GameObject>& o : shown_)
    if (o) o->SetActive(false);
  // Emptied so the next opening does not restore objects from this one.
  hidden_.clear();
  shown_.clear();
}

}  // namespace ff
