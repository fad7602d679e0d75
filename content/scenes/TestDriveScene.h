#pragma once
#include "content/readers/TestDriveData.h"

namespace ff {

class Engine;

// The test-drive scene ("Gameplay" until the level scene exists): a grass ground with sand roads, trees,
// rocks and obstacle boxes, the car at its start, a camera behind it, the day or night sky, and a HUD with
// the speed, the coin balance, a Home button and hold-to-drive touch controls.
class TestDriveScene {
 public:
  static void Build(Engine& engine, const TestDriveData& data);
};

}  // namespace ff
