#pragma once
#include <string>

namespace ff {

// What guide.json says about the level's guidance: the failure reasons, the goal markers, the first-level
// hints, the minimap and the route line. Absent fields keep the defaults below; a value out of its range is
// reported and keeps its default too.
struct GuideData {
  std::string failTimeUpText = "Time's up!";
  std::string failWreckedText = "Wrecked by the police!";
  std::string markerDistanceFormat = "{distance} m";
  float markerHideWithin = 14;
  float markerGap = 16;  // reference pixels between a marker and the screen's edges, the HUD, other markers
  float mapMetresAcross = 240, mapRoadWidth = 10, mapRouteWidth = 5;
  std::string hintDrive = "Hold the up arrow to drive, steer left and right.";
  std::string hintDrivePad;  // the drive hint for a pad player; empty: hintDrive
  std::string hintStop = "Stop next to the passenger to pick them up.";
  std::string hintArrow = "Follow the arrow to the glowing zone and stop inside it.";
  // The slow-down cue: the braking and reaction it plans a stop with, the speed below which it stays quiet
  // and how long the cue stays up.
  float slowBrakeDecel = 8, slowReactionSeconds = 0.6f, slowMinKmh = 30, slowHoldSeconds = 0.8f;
  float routeLineWidth = 2.4f, routeChevronSpacing = 6, routeReplanSeconds = 0.4f;

  static GuideData Load(const std::string& path);
};

}  // namespace ff
