/*
 * Checks the parts that show the player where to go: the route guide with its line on the road,
 * the minimap drawn from it and the hints of the first level. They hang together through the
 * guide, which picks a goal and plans a path over the road network, while the map and the hints
 * are given a pointer to it. The tests teleport the taxi, board or deliver a passenger, run some
 * frames and then read the goal, the path, the drawing or the hint text. The frames matter, since
 * the components catch up with a change only as they update.
 */
#include <memory>

#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIShape.h"
#include "game/level/RoadNetwork.h"
#include "game/level_ui/LevelHints.h"
#include "game/level_ui/Minimap.h"
#include "game/level_ui/RouteGuide.h"
#include "tests/game/level/TaxiScene.h"

namespace ff::test {
namespace {

// One straight road along z through the level, a passenger beside it and a zone on it further on.
class Guide : public TaxiScene {
 protected:
  // The guide and the minimap are given this object's address, so it has to stay in place while
  // they are in use.
  RoadNetwork road;
  RouteGuide* guide = nullptr;

  void SetUp() override {
    TaxiScene::SetUp();
    road.AddNode("south", {0, 0, -50});
    road.AddNode("north", {0, 0, 200});
    road.AddEdge("south", "north");
    plan.passengers = {{6, 0, 40}};
    plan.zones = {{0, 0, 150}};
  }

  void LoadWithGuide() {
    Load();
    guide = GameObject::Create("Guide")->Add<RouteGuide>();
    guide->roads = &road;
    engine.RunFrames(2);
  }
  MeshRenderer* Line() { return guide->gameObject().FindInChildren<MeshRenderer>(true); }
};

TEST_F(Guide, WayLeadsToTheWaitingPassengerThenToItsZoneThenNowhere) {
  LoadWithGuide();
  PassengerController& p = *Passengers().front();
  EXPECT_EQ(guide->CurrentGoal().kind, RouteGuide::GoalKind::Passenger);
  ASSERT_FALSE(guide->Path().empty());
  // The passenger stands at x = 6, off the road, so the way ends at the nearest point of the road,
  // x = 0 at the same z.
  EXPECT_LT(RoadNetwork::GroundDistance(guide->Path().back(), {0, 0, 40}), 0.01f)
      << "the road beside the passenger";
  ASSERT_TRUE(Line());
  EXPECT_TRUE(Line()->visible);

  ASSERT_TRUE(Board(p));
  engine.RunFrames(2);
  EXPECT_EQ(guide->CurrentGoal().kind, RouteGuide::GoalKind::Zone);
  EXPECT_EQ(guide->ActiveZone(), p.p_DropLocation.get());
  EXPECT_LT(RoadNetwork::GroundDistance(guide->Path().back(), {0, 0, 150}), 0.01f);
  // Once aboard, the only passenger no longer waits, and its zone has become the goal.
  EXPECT_TRUE(guide->WaitingPassengers().empty());

  ASSERT_TRUE(Deliver(p));
  engine.RunFrames(2);
  // With the one passenger delivered nothing is left to head for, so the line has to disappear
  // instead of keeping its last path.
  EXPECT_EQ(guide->CurrentGoal().kind, RouteGuide::GoalKind::None);
  EXPECT_FALSE(Line()->visible);
}

TEST_F(Guide, TheNearerPassengerAlongTheRoadIsTheGoalAndKeepsItWithinTheMargin) {
  plan.passengers = {{6, 0, 40}, {-6, 0, 90}};
  plan.zones = {{0, 0, 150}, {0, 0, 180}};
  LoadWithGuide();
  // Tells the two passengers apart by the goal's position, which is the passenger's own place and
  // not the point on the road.
  auto nearOne = [&] {
    return RoadNetwork::GroundDistance(guide->CurrentGoal().position, {6, 0, 40}) < 0.5f;
  };
  EXPECT_TRUE(nearOne());
  // Halfway between the two, slightly nearer the far one: the goal stays.
  Teleport({0, 0, 67});
  // At z = 67 the near passenger is 27 m away along the road and the far one 23 m. A gain of 4 m
  // is within the margin, which keeps the goal from flipping back and forth.
  engine.RunFrames(40);
  EXPECT_TRUE(nearOne());
  Teleport({0, 0, 85});
  // At z = 85 the distances are 45 m and 5 m, a gain of 40 m, so now the goal changes. The 40
  // frames leave the guide time to choose again.
  engine.RunFrames(40);
  EXPECT_FALSE(nearOne());
}

TEST_F(Guide, SwitchedOffItPlansAndDrawsNoWay) {
  Load();
  guide = GameObject::Create("Guide")->Add<RouteGuide>();
  guide->roads = &road;
  // Set before the first frame, so no path has been planned that would have to be taken away.
  guide->showRoute = false;
  engine.RunFrames(30);
  // The goal is still chosen with the route off; only the path and its line are missing.
  EXPECT_EQ(guide->CurrentGoal().kind, RouteGuide::GoalKind::Passenger);
  EXPECT_TRUE(guide->Path().empty());
  EXPECT_FALSE(Line()->visible);
}

TEST_F(Guide, MinimapPutsAheadUpAndRightRightAndDrawsTheRoadAndTheTaxi) {
  LoadWithGuide();
  auto* map = GameObject::Create("Map")->Add<Minimap>();
  map->shape = GameObject::Create("Drawing", &map->transform())->Add<UIShape>();
  map->guide = guide;
  map->roads = &road;
  map->radius = 100;
  map->metresAcross = 200;  // one pixel a metre
  struct Case {
    Vec3 point;
    float yaw;
    Vec2 expected;
  };
  const Case cases[] = {
      {{0, 0, 10}, 0, {0, -10}},    // ahead: up
      {{10, 0, 0}, 0, {10, 0}},     // right
      {{10, 0, 0}, 90, {0, -10}},   // facing +x, it is ahead
      {{0, 0, -10}, 90, {10, 0}},   // facing +x, -z is on the right
      {{0, 0, -10}, 180, {0, -10}}  // turned round
  };
  for (const Case& c : cases) {
    // ToMap gets the point, the taxi's position and its forward direction. With a yaw of 90
    // forward is +x, so (10, 0, 0) is 10 m ahead and lands at (0, -10), map y growing downward.
    Vec2 m = map->ToMap(c.point, Vec3::Zero(), Quat::Euler(0, c.yaw, 0) * Vec3::Forward());
    EXPECT_NEAR(m.x, c.expected.x, 1e-3f) << c.point.ToString() << " yaw " << c.yaw;
    EXPECT_NEAR(m.y, c.expected.y, 1e-3f) << c.point.ToString() << " yaw " << c.yaw;
  }
  // Each frame's map is made when its picture is read, from where the taxi is then.
  map->shape->Clear();
  engine.RunFrames(1);
  // More than ten triangles' worth of vertices, so something was drawn again after the Clear().
  EXPECT_GT(map->shape->Vertices().size(), 3u * 10);
  for (const UIShape::Vertex& v : map->shape->Vertices())
    EXPECT_LE(v.position.Length(), map->radius + 12) << "drawn outside the map";
}

TEST_F(Guide, FirstLevelHintsAdvanceFromDrivingToPickUpToTheArrow) {
  LoadWithGuide();
  auto* hints = GameObject::Create("Hints")->Add<LevelHints>();
  hints->guide = guide;
  hints->panel = GameObject::Create("Panel");
  hints->text = GameObject::Create("Text", &hints->panel->transform())->Add<Label>();
  hints->nearPassenger = 25;  // the taxi starts 40 m from the passenger
  engine.RunFrames(2);
  EXPECT_EQ(hints->CurrentStep(), LevelHints::Step::Drive);
  EXPECT_TRUE(hints->panel->IsActiveSelf());
  EXPECT_EQ(hints->text->Text(), hints->driveText);

  PassengerController& p = *Passengers().front();
  // From z = 20 the passenger at (6, 0, 40) is about 21 m away, which is inside the 25 m set
  // above.
  Teleport({0, 0, 20});
  engine.RunFrames(2);
  EXPECT_EQ(hints->CurrentStep(), LevelHints::Step::StopAtPassenger);
  EXPECT_EQ(hints->text->Text(), hints->stopText);

  ASSERT_TRUE(Board(p));
  engine.RunFrames(2);
  EXPECT_EQ(hints->CurrentStep(), LevelHints::Step::FollowArrow);
  EXPECT_EQ(hints->text->Text(), hints->arrowText);
  EXPECT_TRUE(hints->panel->IsActiveSelf());

  // The zone is at z = 150, so the taxi is 10 m short of it: the last hint ends on getting near,
  // before the passenger is delivered.
  Teleport({0, 0, 140});
  engine.RunFrames(2);
  EXPECT_EQ(hints->CurrentStep(), LevelHints::Step::Done);
  EXPECT_FALSE(hints->panel->IsActiveSelf());
}

TEST_F(Guide, TheDriveHintNamesThePadsControlsOnceAPadIsUsed) {
  // Added before the scene loads, so the hints find an input system from their first frame on.
  Input* input = engine.AddSystem(std::make_unique<Input>());
  LoadWithGuide();
  auto* hints = GameObject::Create("Hints")->Add<LevelHints>();
  hints->guide = guide;
  hints->panel = GameObject::Create("Panel");
  hints->text = GameObject::Create("Text", &hints->panel->transform())->Add<Label>();
  hints->drivePadText = "Hold RT to drive";
  hints->nearPassenger = 25;  // the taxi starts 40 m from the passenger
  engine.RunFrames(2);
  EXPECT_EQ(hints->text->Text(), hints->driveText);
  input->SetTriggers(0, 0.05f);  // resting on the trigger, inside the dead zone: not used yet
  engine.RunFrames(1);
  EXPECT_EQ(hints->text->Text(), hints->driveText);
  input->KeyPress("PadA");
  engine.RunFrames(1);
  EXPECT_EQ(hints->text->Text(), "Hold RT to drive");
  // A key of the keyboard switches the wording back, so the hint follows the device used last.
  input->KeyPress("Up");
  engine.RunFrames(1);
  EXPECT_EQ(hints->text->Text(), hints->driveText);
}

TEST_F(Guide, HintsShowOnlyInTheFirstLevel) {
  LoadWithGuide();
  auto* hints = GameObject::Create("Hints")->Add<LevelHints>();
  hints->guide = guide;
  hints->level = 3;
  hints->panel = GameObject::Create("Panel");
  engine.RunFrames(5);
  // With another level set, the steps count as done from the start and the panel is hidden,
  // although the taxi has not moved.
  EXPECT_EQ(hints->CurrentStep(), LevelHints::Step::Done);
  EXPECT_FALSE(hints->panel->IsActiveSelf());
}

}  // namespace
}  // namespace ff::test
