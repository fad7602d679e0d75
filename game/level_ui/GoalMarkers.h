#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ff {

class Label;
class RouteGuide;

// Markers on the screen over the waiting passengers and over the active drop-off zone, seen from afar and
// through scenery: an icon above the goal with its distance. A marker hides once the goal is near (the
// passenger and the zone's own marker are plain to see then), when it is behind the camera, and while its
// passenger is not waiting any more. Markers are made by `makeMarker` under this object, which sits at the
// canvas's top-left corner, and placed in canvas pixels.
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
  float heightAbove = 2.8f;   // metres above the goal's position
  float hideWithin = 14;      // metres from the taxi
  float edgeMargin = 70;      // reference pixels kept free at the sides of the screen
  Ref<GameObject> controls;   // the driving controls: markers show only with them (not paused, not ended)
  Ref<GameObject> keepClear;  // a widget the markers stay off (the minimap), on the same canvas size

  // The distance a marker shows for `metres`: to 5 m below 100 m, to 10 m beyond.
  static int ShownDistance(float metres);

  // The markers in use: one per passenger of the level, then the zone's.
  const std::vector<Marker>& Markers() const { return markers_; }

 protected:
  void OnLateFrame() override;

 private:
  Marker* MarkerAt(size_t index, Kind kind);
  void Place(Marker* marker, const Vec3& goal, const Vec3& taxi);
  std::vector<Marker> markers_;
  std::vector<Kind> kinds_;
};

}  // namespace ff
