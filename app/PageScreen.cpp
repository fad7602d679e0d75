// What the browser page tells the game about the screen it is shown on. The page measures the safe-area
// insets of a notched phone (CSS pixels, from the env(safe-area-inset-*) values) and passes them in whenever
// they may change (load, resize, a turn of the phone); the UI counts drawable pixels, so they are scaled by
// the window's pixel ratio here.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UISystem.h"

extern "C" EMSCRIPTEN_KEEPALIVE void ff_set_safe_area(double left, double top, double right, double bottom) {
  ff::Engine* engine = ff::Engine::CurrentOrNull();
  if (!engine) return;
  ff::UISystem* ui = ff::UISystem::Find(*engine);
  if (!ui) return;
  float ratio = 1;
  if (ff::Renderer* r = engine->System<ff::Renderer>())
    if (ff::RenderBackend* b = r->Backend()) ratio = b->PixelRatio();
  ui->SetSafeArea({float(left) * ratio, float(top) * ratio, float(right) * ratio, float(bottom) * ratio});
}
#endif
