#pragma once
#include <string>

#include "engine/scene/GameObject.h"

namespace ff::testing {

// A flat static slab, size metres square and one thick, whose top face is at y = 0.
GameObject* Ground(float size = 3000);

// A car body named name (the traffic layer's CarBody, with its four wheels) 0.2 m above a fresh ground slab
// of groundSize metres; nothing has run yet, so it still has to settle on its suspension.
GameObject* CarOnGround(const std::string& name, float groundSize = 3000);

}  // namespace ff::testing
