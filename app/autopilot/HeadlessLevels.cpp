/*
 * Builds an engine without a window and tears it down again, resetting the input axes, which live
 * outside the engine, at both ends.
 */
#include "app/autopilot/HeadlessLevels.h"

#include "content/scenes/SceneCatalog.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"
#include "platform/traffic/InputAxes.h"

namespace ff {

HeadlessLevels::HeadlessLevels() : engine_(std::make_unique<Engine>()) {
  Time::SetScale(1);
  InputAxes::Reset();
  Engine& e = *engine_;
  e.AddSystem(std::make_unique<Input>());
  UISystem::Of(e);
  e.AddSystem(std::make_unique<Renderer>());
  PhysicsWorld::Of(e);
  SceneCatalog::RegisterAll(e);
}

HeadlessLevels::~HeadlessLevels() {
  // The engine goes first, so the reset also clears axis values left by its teardown.
  engine_.reset();
  InputAxes::Reset();
}

}  // namespace ff
