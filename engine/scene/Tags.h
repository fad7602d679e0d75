#pragma once

namespace ff {

// Object tags the engine itself looks for.
struct Tags {
  // The camera that draws the scene (besides Camera::isMain).
  static constexpr const char* kMainCamera = "MainCamera";
};

}  // namespace ff
