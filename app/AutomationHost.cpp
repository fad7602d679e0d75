/*
 * Supplies the default frame step: one engine frame of 1/60 second.
 */
#include "app/AutomationHost.h"

#include "engine/scene/Engine.h"

namespace ff {

void AutomationHost::StepFrame(Engine& engine) {
  engine.Frame(1.0f / 60.0f);
}

}  // namespace ff
