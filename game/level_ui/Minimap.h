#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class RoadNetwork;
class RouteGuide;
class UIShape;

// A round map of the ground around the taxi that turns with it (the taxi's heading points up): the roads, the
// way to the next goal, the waiting passengers, the active drop-off zone and the police cars. A goal beyond
// the edge sits on the rim in its direction. Drawn for every frame shown into a UIShape whose centre is the
// taxi.
class Minimap : public Component {
  FF_COMPONENT(Minimap)
 public:
  Ref<UIShape> shape;
  Ref<RouteGuide> guide;
  const RoadNetwork* roads = nullptr;
  float radius = 150;        // reference pixels
  float metresAcross = 240;  // ground shown across the map
  float roadWidth = 10;      // metres
  float routeWidth = 5;      // metres
  float iconRadius = 13;     // reference pixels
  float rimWidth = 10;       // reference pixels, centred on the edge
  Color backColor = Color::FromBytes(46, 77, 58, 217);
  Color rimColor = Color::White();
  Color roadColor = Color::FromBytes(244, 195, 106);
  Color routeColor = Color::FromBytes(38, 198, 218);
  Color taxiColor = Color::FromBytes(255, 202, 40);
  Color passengerColor = Color::FromBytes(38, 166, 154);
  Color zoneColor = Color::FromBytes(255, 179, 0);
  Color policeColor = Color::FromBytes(229, 57, 53);
  Color outlineColor = Color::White();

  // Where a ground point lies on the map: reference pixels from its centre, for a taxi at `centre` heading
  // along `forward`.
  Vec2 ToMap(const Vec3& world, const Vec3& centre, const Vec3& forward) const;
  void Redraw();
  // Draws the map for a taxi at `centre` heading along `forward`, with the way `path` (may be null).
  void Draw(const Vec3& centre, const Vec3& forward, const std::vector<Vec3>* path);

 protected:
  // The map is made when the frame's pictures are gathered, so a frame nobody draws costs nothing.
  void OnLateFrame() override;

 private:
  void Icon(Vec2 at, float r, const Color& fill, bool clampToRim);
};

}  // namespace ff
