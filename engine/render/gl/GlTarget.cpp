#include "engine/render/gl/GlTarget.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ff::GlTarget {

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
