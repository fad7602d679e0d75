#include "engine/render/gl/GlTarget.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ff::GlTarget {

#ifdef __EMSCRIPTEN__
namespace {
// The current WebGL context's unmasked renderer, in memory the caller frees; null when there is none.
// clang-format off
EM_JS(char*, ff_unmasked_renderer, (), {
  var gl = GL.currentContext && GL.currentContext.GLctx;
  var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  var name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : null;
  if (typeof name !== "string" || !name) return 0;
  var n = lengthBytesUTF8(name) + 1;
  var p = _malloc(n);
  stringToUTF8(name, p, n);
  return p;
});
// clang-format on
}  // namespace

std::string UnmaskedRenderer() {
  char* name = ff_unmasked_renderer();
  if (!name) return {};
  std::string s(name);
  std::free(name);
  return s;
}
#else
std::string UnmaskedRenderer() {
  return {};
}
#endif

void TuneHeap() {
#if defined(__GLIBC__)
  // The software rasteriser frees and allocates its large per-frame buffers every frame; keeping freed memory
  // in the heap instead of handing it back spares the page faults of mapping it again (a quarter of the frame
  // time of 2,000 cubes).
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace ff::GlTarget
