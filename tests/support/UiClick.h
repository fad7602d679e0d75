#pragma once
#include <string>

#include "engine/scene/Engine.h"

namespace ff::testing {

// Taps the control at path the way a player would: at its centre, which must not be covered by another
// control; then runs one frame of 1/60 s. A failure names the path and what covers it.
void Click(Engine& engine, const std::string& path);

}  // namespace ff::testing
