/*
 * Looks the car mover up once at creation, then feeds it both axes on every physics step; without
 * a mover it logs a warning and does nothing.
 */
#include "game/level/CarControl.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/CarMover.h"
#include "platform/traffic/InputAxes.h"

namespace ff {

void CarControl::OnCreated() {
  m_Car = gameObject().Get<CarMover>();
  if (!m_Car) Log::Warning("CarControl: " + gameObject().Name() + " has no car mover");
}

void CarControl::OnPhysicsStep() {
  if (!m_Car) return;
  float h = InputAxes::Get(AxisNames::kHorizontal);
  float v = InputAxes::Get(AxisNames::kVertical);
  m_Car->Move(v, v, 0, h);
}

}  // namespace ff
