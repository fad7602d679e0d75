/*
 * Counts the cores in the calling thread's affinity mask under glibc, or asks the standard library
 * elsewhere, with 1 as the fallback.
 */
#include "engine/os/CpuCount.h"

#if defined(__GLIBC__)
#include <sched.h>
#endif

#include <thread>

namespace ff {

int UsableCores() {
#if defined(__GLIBC__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
  return 1;
#else
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? int(n) : 1;
#endif
}

}  // namespace ff
