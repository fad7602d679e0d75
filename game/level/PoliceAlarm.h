#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class Level;

// Calls out a level's police once the taxi has driven away from the start: when the vehicle is farther than
// `radius` (on the ground) from this object, the level's police container is activated, once. A level whose
// police wait inactive for the drive to begin carries one at its start position.
class PoliceAlarm : public Component {
  FF_COMPONENT(PoliceAlarm)
 public:
  Ref<Level> level;
  float radius = 15.0f;

  bool Raised() const { return raised_; }

 protected:
  void OnFrame() override;

 private:
  bool raised_ = false;
};

}  // namespace ff
