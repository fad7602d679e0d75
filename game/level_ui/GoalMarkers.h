#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"

namespace ff {

class Label;
class RouteGuide;

// Markers on the screen over the waiting passengers and over the active drop-off zone, seen from afar and
// through scenery: an icon above the goal with its distance. A marker hides once the goal is near (the
// passenger and the zone's own marker are plain to see then), when it is behind the camera, and while its
// passenger is not waiting any more. Markers are made by `makeMarker` under this object, which sits at the
// canvas's top-left corner, and placed in canvas pixels.
//
// A marker, icon and distance tag together, stays whole on the screen, off every shown HUD element
// (`keepClear`) and off the markers placed before it. One that would sit under any of them moves to the
// nearest free place, which for the HUD along the screen's sides is beside the element at the same edge.
class GoalMarkers : public Component {
  FF_COMPONENT(GoalMarkers)
 public:
  enum class Kind { Passenger, Zone };

  struct Marker {
    Ref<GameObject> root;  // its UIRect is placed with its pivot at the point over the goal
    Ref<Label> distance;
  };

  Ref<RouteGuide> guide;
  std::function<Marker(Transform& parent, Kind kind)> makeMarker;
  std::string distanceFormat = "{distance} m";
  float heightAbove = 2.8f;  // metres above the goal's position
  float hideWithin = 14;     // metres from the taxi
  float gap = 16;  // reference pixels between a marker and the screen's edges, the HUD, other markers
  Ref<GameObject> controls;  // the driving controls: markers show only with them (not paused, not ended)
  // Widgets the markers stay off while they are shown, on canvases of the same size as the markers'.
  std::vector<Ref<GameObject>> keepClear;

  // A goal to mark this frame: where its marker would stand (canvas pixels) and how far away it is.
  struct Goal {
    Kind kind = Kind::Passenger;
    Vec2 at;
    float metres = 0;
  };
  // Places one marker per goal, in order, and hides the other markers.
  void Show(const std::vector<Goal>& goals);

  // Where a footprint (a rectangle relative to the point placed) wanted at `wanted` goes: the nearest point
  // that keeps it inside `area` and `gap` away from every blocker; `wanted`, kept inside `area`, when no
  // such point exists.
  static Vec2 FreeSpot(Vec2 wanted, const Rect& footprint, const Rect& area,
                       const std::vector<Rect>& blockers, float gap);

  // The distance a marker shows for `metres`: to 5 m below 100 m, to 10 m beyond.
  static int ShownDistance(float metres);

  // The markers in use: one per passenger of the level, then the zone's.
  const std::vector<Marker>& Markers() const { return markers_; }

 protected:
  void OnLateFrame() override;

 private:
  Marker* MarkerAt(size_t index, Kind kind);
  // Where a goal's marker would stand on the canvas, or nothing when it is not to be shown.
  bool Project(const Vec3& goal, float metres, Vec2& at) const;
  Rect Footprint(const Marker& marker) const;
  std::vector<Marker> markers_;
  std::vector<Kind> kinds_;
  // What each marker's distance tag was last given, so a distance that did not change is not written again.
  struct ShownTag {
    Ref<Label> label;
    int metres = -1;
    std::string format;
  };
  std::vector<ShownTag> shown_;
};

}  // namespace ff
