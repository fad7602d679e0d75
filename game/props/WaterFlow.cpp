/*
 * Takes hold of the renderer's own material at the start, then sets its texture offset from the
 * clock each frame.
 */
#include "game/props/WaterFlow.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"

namespace ff {

void WaterFlow::OnStarted() {
  Engine& engine = Engine::Current();
  for (WaterFlow* other : engine.FindAll<WaterFlow>())
    if (other != this) engine.Destroy(&other->gameObject());
  if (auto* renderer = gameObject().Get<MeshRenderer>(); renderer && renderer->material)
    mat = &renderer->OwnMaterial();
  else
    Log::Warning("WaterFlow on \"" + gameObject().Name() + "\" has no material to scroll");
}

void WaterFlow::OnFrame() {
  // Stays null when the start found no renderer or no material.
  if (!mat) return;
  const float t = static_cast<float>(Time::SinceStart());
  // Computed from the total time, not accumulated: at speeds of 0.5, ten seconds give an offset of
  // (5, 5).
  mat->textureOffset = Vec2(t * ySpeed, t * xSpeed);
}

}  // namespace ff
