#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/level_ui/GoalMarkers.h"

using namespace ff;

namespace {

// A marker's distance tag follows the distance and the format, also when the same distance comes again
// after a change and when a marker is made anew for another kind of goal.
TEST(GoalMarkerText, DistanceTagFollowsTheDistanceAndTheFormat) {
  Engine engine;
  UISystem::Of(engine).SetViewport(1920, 1080);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->Add<Canvas>();
  GameObject* holder = GameObject::Create("Markers", &canvas->transform());
  holder->Add<UIRect>()->SetAnchor({0, 0}).SetSize({0, 0});
  auto* markers = holder->Add<GoalMarkers>();
  markers->makeMarker = [](Transform& parent, GoalMarkers::Kind) {
    GameObject* root = GameObject::Create("Marker", &parent);
    root->Add<UIRect>()->SetAnchor({0, 0}).SetSize({60, 60});
    GameObject* tag = GameObject::Create("Distance", &root->transform());
    tag->Add<UIRect>()->SetSize({120, 40}).SetPosition({0, 50});
    return GoalMarkers::Marker{root, tag->Add<Label>()};
  };
  using Kind = GoalMarkers::Kind;
  struct Step {
    Kind kind;
    float metres;
    const char* format;
    const char* shown;
  };
  const Step steps[] = {
      {Kind::Passenger, 120, "{distance} m", "120 m"}, {Kind::Passenger, 121, "{distance} m", "120 m"},
      {Kind::Passenger, 96, "{distance} m", "95 m"},   {Kind::Passenger, 121, "{distance} m", "120 m"},
      {Kind::Passenger, 121, "{distance}m", "120m"},   {Kind::Zone, 121, "{distance}m", "120m"},
      {Kind::Zone, 40, "{distance}m", "40m"},
  };
  for (const Step& s : steps) {
    markers->distanceFormat = s.format;
    markers->Show({{s.kind, {400, 300}, s.metres}});
    ASSERT_FALSE(markers->Markers().empty());
    const GoalMarkers::Marker& m = markers->Markers().front();
    ASSERT_TRUE(m.distance);
    EXPECT_EQ(m.distance->Text(), s.shown) << s.metres << " m as \"" << s.format << "\"";
    engine.RunFrames(1);  // a marker replaced for another kind goes at the end of the frame
  }
}

}  // namespace
