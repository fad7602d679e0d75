#pragma once
#include <string_view>

#include "engine/core/Color.h"

namespace ff {

class GameObject;
class Transform;

// Procedural low-poly dinosaurs of a few shaded shapes, facing +z with their feet at y = 0, one metre per
// unit at scale 1. Species: "longneck", "trike", "plated", "rex", "raptor" (anything else makes a trike).
// Each comes with a DinosaurIdle that moves its neck, head, tail and legs.
class DinosaurMaker {
 public:
  static GameObject* Make(std::string_view species, const Color& skin, Transform* parent, float roam,
                          unsigned seed);
};

}  // namespace ff
