#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;
class RouteGuide;

// The first level's hints, one after the other in a banner while the player drives: how to drive (until the
// taxi is under way), how to pick up (while the taxi is near the waiting passenger, until it boards) and to
// follow the arrow (when the delivery starts, until the taxi nears the zone or a few seconds have passed).
// Other levels show none. The drive hint names the pad's controls while a pad is what the player used last.
class LevelHints : public Component {
  FF_COMPONENT(LevelHints)
 public:
  enum class Step { WaitForDrive, Drive, BetweenHints, StopAtPassenger, FollowArrow, Done };

  Ref<RouteGuide> guide;
  Ref<GameObject> controls;  // the driving controls: hints start once they show (none: at once)
  Ref<GameObject> panel;
  Ref<Label> text;
  std::string driveText = "Hold the up arrow to drive, steer left and right.";
  // The drive hint once a pad was the last thing used (its glyphs); empty: driveText for every device.
  std::string drivePadText;
  std::string stopText = "Stop next to the passenger to pick them up.";
  std::string arrowText = "Follow the arrow to the glowing zone and stop inside it.";
  int level = 0;                // the level number (0-based) that shows the hints
  float underWayKmh = 15;       // the drive hint ends once the taxi goes this fast ...
  float minShowSeconds = 2.5f;  // ... and the hint has been up this long
  float nearPassenger = 45;     // metres: the pick-up hint shows this near the waiting passenger
  float nearZone = 30;          // metres: the arrow hint ends this near the zone ...
  float arrowSeconds = 7;       // ... or after this long

  Step CurrentStep() const { return step_; }

 protected:
  void OnStarted() override;
  void OnFrame() override;

 private:
  void Show(Step step, const std::string& t);
  const std::string& DriveText() const;
  Step step_ = Step::WaitForDrive;
  float shown_ = 0;
};

}  // namespace ff
