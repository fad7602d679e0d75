/*
 * Holds a component's own state and passes the work on to the engine. Enabling, routines and
 * delayed calls go through the owning object to its engine, so they need a component that is
 * attached to one. Named operations are kept here, in a list searched in order.
 */
#include "engine/scene/Component.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace ff {

Component::~Component() = default;

Transform& Component::transform() const {
  return object_->transform();
}

// False as soon as the component or its object is marked for destruction, even though the memory
// is still there.
bool Component::Alive() const {
  return life_.Alive() && !destroyPending_ && !object_->IsDestroyPending();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // On an object that is not live or not active only the flag changes; ActivateComponent reads it
  // when the object becomes active.
  if (!object_ || !object_->IsLive() || !object_->IsActive() || destroyPending_) return;
  if (on)
    object_->engine().ActivateComponent(this);
  else
    object_->engine().DeactivateComponent(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && created_ && object_ && object_->IsActive() && object_->IsLive();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return object_->engine().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  object_->engine().StopRoutine(this, handle);
}

void Component::StopAllRoutines() {
  object_->engine().StopRoutines(this);
}

void Component::RegisterOperation(std::string name, std::function<void()> op) {
  for (auto& [n, f] : operations_)
    if (n == name) {
      // A name that is registered again replaces the action in place, so names stay unique and
      // keep their order.
      f = std::move(op);
      return;
    }
  operations_.emplace_back(std::move(name), std::move(op));
}

bool Component::CallOperation(std::string_view name) {
  for (auto& [n, f] : operations_)
    if (n == name) {
      auto op = f;  // the operation may replace itself
      op();
      return true;
    }
  return false;
}

bool Component::HasOperation(std::string_view name) const {
  return std::any_of(operations_.begin(), operations_.end(), [&](auto& p) { return p.first == name; });
}

std::vector<std::string> Component::OperationNames() const {
  std::vector<std::string> out;
  for (auto& [n, f] : operations_) out.push_back(n);
  return out;
}

void Component::CallLater(std::string_view name, float delaySeconds) {
  object_->engine().CallLater(this, name, delaySeconds);
}

void Component::CancelCallLater(std::string_view name) {
  object_->engine().CancelCallLater(this, name);
}

bool Component::IsCallPending(std::string_view name) const {
  return object_->engine().IsCallPending(this, name);
}

}  // namespace ff
