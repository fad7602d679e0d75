#pragma once

namespace ff {

// The processor cores this program may run on: its affinity set where the system has one, else what the
// system or browser reports; at least 1.
int UsableCores();

}  // namespace ff
