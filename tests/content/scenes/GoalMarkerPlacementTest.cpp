/*
 * Checks where goal markers end up on the level's driving screen at several window sizes. The
 * fixture loads the level and brings up the whole HUD; a test then hands goals to the markers, or
 * lets the level set its own, collects the resulting boxes and compares them with the screen edge,
 * the HUD and each other. Goals are given in canvas coordinates, while the boxes compared are all
 * in reference pixels, so the two must not be mixed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/SceneCatalog.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/core/GlobalData.h"
#include "game/level/GameManager.h"
#include "game/level_ui/GoalMarkers.h"

using namespace ff;

namespace {

// Real window pixels, as passed to SetViewport; the checks work in reference pixels.
struct WindowSize {
  int w, h;
};

// Used in failure messages. Fractions are cut off, so a box at 12.7, 3.2 of size 40 by 20 reads
// "12,3 40x20".
std::string Describe(const Rect& r) {
  return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.w)) + "x" +
         std::to_string(int(r.h));
}

// Both sides of the shared area must exceed half a pixel, so boxes that touch, or share a strip 10
// wide and 0.4 high, do not count as overlapping.
bool Overlap(const Rect& a, const Rect& b) {
  Rect both = Rect::Intersect(a, b);
  return both.w > 0.5f && both.h > 0.5f;
}

// The goal markers over the shipped driving HUD of the level scene, with every element a player can meet
// at once shown: the coin pill, the win streak, the level and delivery badges, the ride timer, the first
// level's hint, the minimap, the speedometer and the pedals.
class GoalMarkerPlacement : public ::testing::TestWithParam<WindowSize> {
 protected:
  // The in-memory store comes first, so the win streak set below does not reach the stored
  // preferences. The window size and the streak are set before the scene loads, so it starts with
  // both. A failed ASSERT in here keeps the test body from running, so the tests can rely on
  // markers being set.
  void SetUp() override {
    Prefs::UseInMemory();
    SceneCatalog::RegisterAll(engine);
    UISystem::Of(engine).SetViewport(GetParam().w, GetParam().h);
    GlobalData::WinStreak_Global.Set(12);
    ASSERT_TRUE(engine.LoadSceneNow("Gameplay"));
    engine.RunFrames(2);
    ASSERT_TRUE(GameManager::instace);
    GameManager::instace->EnableEnemies();
    engine.RunFrames(40);  // opening fades and pops have ended
    // These two are switched on by hand so that they are on screen together with the rest of the
    // HUD.
    for (const char* path : {"Overlay/Timer", "LevelUI/MainControls/Hint"}) {
      GameObject* o = engine.FindByPath(path);
      ASSERT_NE(o, nullptr) << path;
      o->SetActive(true);
    }
    auto all = engine.FindAll<GoalMarkers>();
    ASSERT_EQ(all.size(), 1u);
    markers = all.front();
  }
  void TearDown() override { Prefs::Use(nullptr); }

  // What the player sees of the HUD, in reference pixels.
  std::vector<std::pair<std::string, Rect>> Hud() {
    // The timer sits on another canvas than the driving controls, so it is added by its own path.
    // ExpectClear calls this after Shown has brought the layout up to date.
    std::vector<std::pair<std::string, Rect>> out;
    std::vector<GameObject*> widgets = {engine.FindByPath("Overlay/Timer")};
    for (Transform* t : engine.FindByPath("LevelUI/MainControls")->transform().Children())
      widgets.push_back(&t->gameObject());
    for (GameObject* w : widgets)
      if (w->IsActive()) out.emplace_back(w->Path(), UISystem::Of(engine).ReferenceRectOf(*w));
    return out;
  }

  // Each shown marker's icon and distance tag together, in reference pixels.
  std::vector<Rect> Shown() {
    UISystem& ui = UISystem::Of(engine);
    // No frame runs between Show and this call, so the layout is updated here; otherwise the
    // rectangles could still be those of the previous goals.
    ui.LayoutNow();
    std::vector<Rect> out;
    for (Transform* t : engine.FindByPath("Overlay/Markers")->transform().Children()) {
      GameObject& m = t->gameObject();
      // Marker objects that are not in use may stay in the scene switched off, and they must not
      // be counted.
      if (!m.IsActive()) continue;
      Rect box = ui.ReferenceRectOf(m);
      for (Transform* part : t->Children()) {
        Rect r = ui.ReferenceRectOf(part->gameObject());
        // Grows the box to enclose the part. An icon at 100,50 of size 40x40 with a tag at 90,92
        // of size 60x20 gives left 90, top 50, right 150 and bottom 112, so 90,50 60x62. The new
        // corner is kept apart because Right() and Bottom() still need the old box.
        float l = std::min(box.x, r.x), top = std::min(box.y, r.y);
        box = {l, top, std::max(box.Right(), r.Right()) - l, std::max(box.Bottom(), r.Bottom()) - top};
      }
      out.push_back(box);
    }
    return out;
  }

  Rect Screen() {
    UISystem& ui = UISystem::Of(engine);
    // Dividing by the scale turns window pixels into reference pixels: 1920 at a scale of 1.5 is
    // 1280.
    return {0, 0, ui.ViewportWidth() / ui.ReferenceScale(), ui.ViewportHeight() / ui.ReferenceScale()};
  }

  // Points on the markers' canvas: the middle of every HUD element, the screen's corners and middle, and
  // places off each side (a goal beside or behind the taxi is held at the edge).
  std::vector<Vec2> Wanted() {
    // Show takes its points on this canvas, so the corners and the places 400 beyond each side are
    // built from its size.
    Vec2 size = markers->gameObject().Get<UIRect>()->OwnerCanvas()->Size();
    std::vector<Vec2> out = {{0, 0},
                             {size.x, 0},
                             {0, size.y},
                             {size.x, size.y},
                             {-400, size.y / 2},
                             {size.x + 400, size.y / 2},
                             {size.x / 2, -400},
                             {size.x / 2, size.y + 400}};
    std::vector<GameObject*> widgets = {engine.FindByPath("Overlay/Timer")};
    for (Transform* t : engine.FindByPath("LevelUI/MainControls")->transform().Children())
      widgets.push_back(&t->gameObject());
    // Aiming at the middle of a HUD element is the hardest case, as the marker has to be moved off
    // it. These centres are in canvas coordinates, unlike the rectangles from Hud.
    for (GameObject* w : widgets)
      if (w->IsActive()) out.push_back(w->Get<UIRect>()->CanvasRect().Center());
    return out;
  }

  // Uses EXPECT throughout, so one run reports every collision for a goal, with what telling which
  // goal it was.
  void ExpectClear(const std::vector<Rect>& shown, const std::string& what) {
    const Rect screen = Screen();
    for (size_t i = 0; i < shown.size(); ++i) {
      const Rect& m = shown[i];
      EXPECT_TRUE(m.x >= screen.x && m.y >= screen.y && m.Right() <= screen.Right() + 0.5f &&
                  m.Bottom() <= screen.Bottom() + 0.5f)
          << what << ": marker " << i << " at " << Describe(m) << " leaves the screen " << Describe(screen);
      for (const auto& [path, r] : Hud())
        EXPECT_FALSE(Overlap(m, r)) << what << ": marker " << i << " at " << Describe(m) << " covers " << path
                                    << " at " << Describe(r);
      // Starting at i + 1 compares each pair once and no marker with itself.
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(Overlap(m, shown[j])) << what << ": markers " << i << " and " << j << " overlap at "
                                           << Describe(m) << " and " << Describe(shown[j]);
    }
  }

  Engine engine;
  // Points into the scene held by engine and is not owned here; loading another scene would leave
  // it dangling.
  GoalMarkers* markers = nullptr;
};

TEST_P(GoalMarkerPlacement, OneMarkerKeepsOffTheHudAndOnTheScreenWhereverItsGoalIs) {
  // Guards against an empty HUD, which nothing could cover.
  ASSERT_GE(Hud().size(), 10u);
  for (Vec2 at : Wanted()) {
    markers->Show({{GoalMarkers::Kind::Zone, at, 120}});
    std::vector<Rect> shown = Shown();
    // Also shows that each Show replaces the goals of the round before instead of adding to them.
    ASSERT_EQ(shown.size(), 1u);
    ExpectClear(shown, "goal at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
  }
}

TEST_P(GoalMarkerPlacement, MarkersOfGoalsInOnePlaceStandApart) {
  for (Vec2 at : Wanted()) {
    // Two goals share one point and the third lies 20 across and 10 down from it, so markers left
    // at their goals would overlap.
    markers->Show({{GoalMarkers::Kind::Passenger, at, 40},
                   {GoalMarkers::Kind::Passenger, at, 60},
                   {GoalMarkers::Kind::Passenger, {at.x + 20, at.y + 10}, 80}});
    std::vector<Rect> shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    ExpectClear(shown, "goals at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
  }
}

// No HUD element is expected in the middle of the screen, so the marker must stay on its goal;
// this catches a placement that moves markers without need.
TEST_P(GoalMarkerPlacement, MarkerInTheOpenStandsOverItsGoal) {
  Vec2 size = markers->gameObject().Get<UIRect>()->OwnerCanvas()->Size();
  const Vec2 middle{size.x * 0.5f, size.y * 0.5f};
  markers->Show({{GoalMarkers::Kind::Zone, middle, 120}});
  ASSERT_EQ(Shown().size(), 1u);
  Vec2 at = engine.FindByPath("Overlay/Markers/ZoneMarker")->Get<UIRect>()->CanvasPosition();
  EXPECT_NEAR(at.x, middle.x, 0.01f);
  EXPECT_NEAR(at.y, middle.y, 0.01f);
}

TEST_P(GoalMarkerPlacement, MarkersOfTheRunningLevelKeepOffTheHud) {
  // Show is not called here: the frames let the running level place its own markers.
  engine.RunFrames(3);
  std::vector<Rect> shown = Shown();
  ASSERT_FALSE(shown.empty()) << "the first level's passenger is marked";
  ExpectClear(shown, "level 0");
}

INSTANTIATE_TEST_SUITE_P(Windows, GoalMarkerPlacement,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1280, 720},
                                           WindowSize{1920, 1080}, WindowSize{1024, 768},
                                           WindowSize{2560, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& i) {
                           // Test names may hold only letters, digits and underscores, so the size
                           // is joined with an x, as in 800x600.
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
