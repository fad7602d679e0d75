#pragma once
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ff {

class AIDriving;
class DropLocation;
class Material;
class Mesh;
class MeshRenderer;
class PassengerController;
class PlayerController;
class RoadNetwork;

// Knows where the player should drive next and shows the way there on the road: before every passenger is
// aboard, the waiting passenger that is nearest along the roads; while a passenger is being delivered (or in
// a trophy run), the drop-off zone the direction arrow points to. The way is found on the park's road graph
// from the road point nearest the taxi to the road point nearest the goal, and drawn as a band with chevrons
// lying on the road. It also lists what the minimap and the markers show: waiting passengers, the active
// zone and the police cars.
class RouteGuide : public Component {
  FF_COMPONENT(RouteGuide)
 public:
  enum class GoalKind { None, Passenger, Zone };
  struct Goal {
    GoalKind kind = GoalKind::None;
    Vec3 position;
    const void* target = nullptr;  // the passenger or zone, for telling goals apart
  };

  const RoadNetwork* roads = nullptr;  // no roads: no route
  // Off: no route is planned or drawn (the minimap shows none either); switching it takes effect at the
  // next frame.
  bool showRoute = true;
  float replanSeconds = 0.4f;
  // Another passenger becomes the goal only when it is this much nearer along the roads (metres), so the goal
  // does not flicker between two passengers at about the same distance.
  float switchMargin = 12;
  float lineWidth = 2.4f;
  float lineHeight = 0.09f;  // above the road's centre line
  float chevronSpacing = 6;
  float lineStartAhead = 4;  // metres of the way under and just ahead of the taxi left undrawn
  float hideWithin = 10;     // metres: a way shorter than lineStartAhead and this draws no line
  Color lineColor = Color::FromBytes(38, 198, 218);
  Color chevronColor = Color::White();

  // The way from the road point nearest `from` to the road point nearest `goal`, along the roads; empty when
  // there are no roads or no connection.
  static std::vector<Vec3> Plan(const RoadNetwork& roads, const Vec3& from, const Vec3& goal);

  const Goal& CurrentGoal() const { return goal_; }
  const std::vector<Vec3>& Path() const { return path_; }
  PlayerController* Taxi() const;
  std::vector<PassengerController*> WaitingPassengers() const;
  DropLocation* ActiveZone() const;
  std::vector<Transform*> PoliceCars() const;
  // Number of route line rebuilds so far (tests, benchmarks).
  int LineBuilds() const { return lineBuilds_; }

  // The line for a way: a band along it with chevrons, from lineStartAhead metres on; null when nothing is
  // left to draw.
  std::shared_ptr<const Mesh> LineMesh(const std::vector<Vec3>& path) const;

  // Chooses the goal and plans the way now.
  void Replan();

 protected:
  void OnStarted() override;
  void OnLateFrame() override;

 private:
  Goal ChooseGoal(PlayerController* taxi);
  void BuildLine();

  std::vector<Ref<PassengerController>> passengers_;
  std::vector<Ref<AIDriving>> police_;
  Goal goal_;
  std::vector<Vec3> path_;
  float sinceReplan_ = 0;
  float policeScan_ = 0;
  Ref<GameObject> lineObject_;
  Ref<MeshRenderer> line_;
  std::shared_ptr<Material> lineMaterial_;
  int lineBuilds_ = 0;
  bool routeShown_ = true;  // showRoute as the last frame saw it
  bool lineShown_ = true;   // showRoute when the line was last built
};

}  // namespace ff
