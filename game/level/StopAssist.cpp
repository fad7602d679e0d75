#include "game/level/StopAssist.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/level/DropLocation.h"
#include "game/level/PassengerController.h"
#include "game/level/PlayerController.h"
#include "platform/vehicle/CarController.h"

namespace ff {

void StopAssist::OnStarted() {
  car_ = gameObject().Get<CarController>();
  player_ = gameObject().Get<PlayerController>();
}

// Trigger stays are delivered after each step, so the places seen then apply to the next step.
void StopAssist::OnPhysicsStep() {
  active_ = seen_;
  seen_ = false;
  if (car_) car_->assistBrake = active_ ? car_->Tuning().stopAssistBrake : 0.0f;
}

void StopAssist::OnTriggerStays(Collider& other) {
  if (!player_) return;
  GameObject& place = other.gameObject();
  if (auto* p = place.Get<PassengerController>()) seen_ |= !player_->taxiOccupied && !p->PassengerTriggered();
  if (auto* d = place.Get<DropLocation>()) seen_ |= player_->taxiOccupied && !d->LocationReached();
}

}  // namespace ff
