/*
 * Calls the stored action on disable, if one is set.
 */
#include "engine/scene/DisabledHook.h"

namespace ff {

void DisabledHook::OnDisabled() {
  if (disabled) disabled();
}

}  // namespace ff
