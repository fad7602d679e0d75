/*
 * Queues the operation "Disable" by name on each enabling, so the name in CallLater must match the
 * one registered in the constructor.
 */
#include "game/props/DisableScript.h"

#include "engine/scene/GameObject.h"

namespace ff {

DisableScript::DisableScript() {
  RegisterOperation("Disable", [this] { Disable(); });
}

void DisableScript::OnEnabled() {
  CallLater("Disable", delay);
}

void DisableScript::Disable() {
  gameObject().SetActive(false);
}

}  // namespace ff
