/*
 * Drives an Engine frame by frame and compares the callbacks that Probe components write into a
 * journal with the exact order expected. The table cases cover creation, activation, destruction
 * and scene changes; the single tests cover references, time scale, failed requests, templates and
 * look-ups. Frames are run by hand, so a test can place its own marks between a request and the
 * frame that carries it out. Probes hold on to the journal, so it is declared before the engine
 * and destroyed after it.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace ff;
using ff::test::Probe;
using Journal = std::vector<std::string>;

namespace {

// One scenario and its journal. The run function may push marks of its own, such as "frame1",
// which pin down between which steps a callback came.
struct LifecycleCase {
  const char* name;
  std::function<void(Engine&, Journal&)> run;
  Journal expected;
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, RunsCallbacksInOrder) {
  Journal j;  // outlives the engine, whose teardown still reports
  Engine engine;
  GetParam().run(engine, j);
  // Compared while the engine still lives, so callbacks from its teardown are not part of the
  // expected journal.
  EXPECT_EQ(j, GetParam().expected);
}

const LifecycleCase kCases[] = {
    {"ObjectMadeInsideCreatedIsCreatedAtOnceDepthFirst",
     [](Engine& e, Journal& j) {
       e.RegisterTemplate("B", [&j](Engine&) {
         auto* b = GameObject::Create("B");
         b->Add<Probe>(j, "B");
         return b;
       });
       e.RegisterTemplate("A", [&j](Engine& en) {
         auto* a = GameObject::Create("A");
         // Spawning from inside A's created callback nests all of B's creation there: B is created
         // and enabled before A is enabled. B then also starts before A.
         a->Add<Probe>(j, "A")->onCreated = [&en] { en.Spawn("B"); };
         return a;
       });
       e.Spawn("A");
       j.push_back("frame1");
       e.Frame(1 / 60.f);
     },
     {"A.created", "B.created", "B.enabled", "A.enabled", "frame1", "B.started", "A.started"}},

    {"InactiveObjectIsCreatedWhenFirstActivated",
     [](Engine& e, Journal& j) {
       e.RegisterScene(0, "S", [&j](Engine&) {
         auto* parent = GameObject::Create("Parent");
         auto* child = GameObject::Create("Child", &parent->transform());
         // Switched off before the probe is added, so the probe gets no callback at all until the
         // child is first activated.
         child->SetActive(false);
         child->Add<Probe>(j, "C");
         parent->Add<Probe>(j, "P");
       });
       e.LoadSceneNow("S");
       e.Frame(1 / 60.f);
       j.push_back("activate");
       e.FindByPath("Parent/Child")->SetActive(true);
       e.Frame(1 / 60.f);
       j.push_back("deactivate");
       e.FindByPath("Parent/Child")->SetActive(false);
       // Switching off and on again repeats only disabled and enabled; the created callback does
       // not run a second time.
       e.FindByPath("Parent/Child")->SetActive(true);
     },
     {"P.created", "P.enabled", "P.started", "activate", "C.created", "C.enabled", "C.started", "deactivate",
      "C.disabled", "C.enabled"}},

    {"DeactivatedBeforeStartStartsWhenActivatedAgain",
     [](Engine& e, Journal& j) {
       auto* g = GameObject::Create("G");
       g->Add<Probe>(j, "G");
       // Comes after created and enabled but before any frame, so the start is still owed. The
       // next frame passes without it, and it arrives in the first frame after reactivation.
       g->SetActive(false);
       e.Frame(1 / 60.f);
       j.push_back("again");
       g->SetActive(true);
       e.Frame(1 / 60.f);
     },
     {"G.created", "G.enabled", "G.disabled", "again", "G.enabled", "G.started"}},

    {"DestroyDuringAFrameTakesEffectAtItsEnd",
     [](Engine& e, Journal& j) {
       // Probes made with this last argument true report their frames; the others in this table
       // run frames without an entry.
       auto* a = GameObject::Create("A")->Add<Probe>(j, "A", true);
       auto* b = GameObject::Create("B")->Add<Probe>(j, "B", true);
       e.Frame(1 / 60.f);
       // Set after the first frame, so that frame runs undisturbed. The Ref lets the hook notice
       // in the third frame that B is gone and return early, where a plain pointer would dangle.
       a->onFrame = [&e, &j, rb = Ref<Probe>(b)] {
         if (!rb) return;
         e.Destroy(&rb->gameObject());
         // Right after Destroy the reference still reaches the probe, but Alive is already false,
         // so "b-pending" is recorded. B also gets no frame callback in this frame, although its
         // turn comes after A's.
         j.push_back(rb->Alive() ? "b-alive" : "b-pending");
       };
       e.Frame(1 / 60.f);
       j.push_back("next");
       e.Frame(1 / 60.f);
     },
     {"A.created", "A.enabled", "B.created", "B.enabled", "A.started", "B.started", "A.frame", "B.frame",
      "A.frame", "b-pending", "B.disabled", "B.destroyed", "next", "A.frame"}},

    {"SceneLoadKeepsMarkedObjects",
     [](Engine& e, Journal& j) {
       e.RegisterScene(0, "One", [&j](Engine&) {
         GameObject::Create("Kept")->Add<Probe>(j, "K");
         GameObject::Create("Local")->Add<Probe>(j, "L");
       });
       e.RegisterScene(1, "Two", [&j](Engine&) { GameObject::Create("New")->Add<Probe>(j, "N"); });
       e.LoadSceneNow("One");
       e.FindByPath("Kept")->KeepAcrossLoads();
       e.Frame(1 / 60.f);
       // Only files a request: "requested" is in the journal before the old scene's objects are
       // disabled in the next frame.
       e.LoadScene(1);
       j.push_back("requested");
       e.Frame(1 / 60.f);
       // Gives "Two+kept" when the marked object survived and the other did not. New objects are
       // created and enabled in the loading frame but start in the one after, so N.started follows
       // this mark.
       j.push_back(e.ActiveSceneName() + (e.FindByPath("Kept") ? "+kept" : "") +
                   (e.FindByPath("Local") ? "+local" : ""));
       e.Frame(1 / 60.f);
     },
     {"K.created", "K.enabled", "L.created", "L.enabled", "K.started", "L.started", "requested", "L.disabled",
      "L.destroyed", "N.created", "N.enabled", "Two+kept", "N.started"}},

    // What reports when it is disabled still reaches an object that the scene ends before it.
    {"SceneEndDisablesEveryObjectBeforeDestroyingAny",
     [](Engine& e, Journal& j) {
       e.RegisterScene(0, "One", [&j](Engine&) {
         // Made first, and so also destroyed first, which is what makes it the object a later
         // reporter could miss.
         GameObject::Create("Sink")->Add<Probe>(j, "S");
         auto* reporter = GameObject::Create("Reporter");
         reporter->Add<Probe>(j, "R");
         GameObject::Create("Child", &reporter->transform())->Add<Probe>(j, "C");
       });
       e.RegisterScene(1, "Two", [](Engine&) {});
       e.LoadSceneNow("One");
       e.Frame(1 / 60.f);
       // Forgets how scene One was built, leaving only its end. All three are disabled before the
       // first is destroyed, and in both passes the child C comes before its parent R.
       j.clear();
       e.LoadScene(1);
       e.Frame(1 / 60.f);
     },
     {"S.disabled", "C.disabled", "R.disabled", "S.destroyed", "C.destroyed", "R.destroyed"}},
};

INSTANTIATE_TEST_SUITE_P(Engine, Lifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Lifecycle, ReferencesReadEmptyAfterDestroy) {
  Journal j;
  Engine e;
  auto* g = GameObject::Create("G");
  auto* p = g->Add<Probe>(j, "G");
  // One reference each to the object, a component and its transform, since destroying the object
  // must empty all three.
  Ref<GameObject> go(g);
  Ref<Probe> probe(p);
  Ref<Transform> tr(&g->transform());
  e.Destroy(g);
  EXPECT_TRUE(go && probe && tr);  // still there until the end of the frame
  e.Frame(1 / 60.f);
  EXPECT_FALSE(go);
  EXPECT_FALSE(probe);
  EXPECT_FALSE(tr);
  EXPECT_EQ(e.FindFirst<Probe>(), nullptr);
}

TEST(Lifecycle, DestroyedComponentLeavesItsObject) {
  Journal j;
  Engine e;
  auto* g = GameObject::Create("G");
  auto* p = g->Add<Probe>(j, "P");
  g->Add<Probe>(j, "Q");
  e.Frame(1 / 60.f);
  // Destroys one component, not its object: the second probe stays, and the removal is complete
  // once the next frame ends.
  e.Destroy(p);
  e.Frame(1 / 60.f);
  ASSERT_EQ(g->GetAll<Probe>().size(), 1u);
  EXPECT_EQ(j.back(), "P.destroyed");
}

TEST(Lifecycle, TimeScaleZeroStopsPhysicsStepsButNotFrames) {
  Journal j;
  Engine e;
  auto* p = GameObject::Create("G")->Add<Probe>(j, "P");
  e.RunFrames(60);  // one second: fifty fixed steps of 0.02 s
  EXPECT_EQ(p->stepCount, 50);
  EXPECT_EQ(e.PhysicsStepCount(), 50);
  Time::SetScale(0);
  e.RunFrames(60);
  EXPECT_EQ(p->stepCount, 50);
  // Frames go on while frozen, 60 + 60 = 120, although the steps stay at 50.
  EXPECT_EQ(p->frameCount, 120);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1 / 60.f);
  Time::SetScale(1);
  e.RunFrames(60);
  // Steps resume where they stopped, 50 + 50 = 100; the frozen second is not caught up.
  EXPECT_EQ(p->stepCount, 100);
}

TEST(Lifecycle, TimeScaleSurvivesSceneLoads) {
  Engine e;
  e.RegisterScene(0, "A", [](Engine&) {});
  e.RegisterScene(1, "B", [](Engine&) {});
  e.LoadSceneNow("A");
  Time::SetScale(0);
  e.LoadScene("B");
  // The requested load is carried out even though the time scale is 0.
  e.Frame(1 / 60.f);
  EXPECT_EQ(e.ActiveSceneIndex(), 1);
  EXPECT_EQ(Time::Scale(), 0.0f);
}

TEST(Lifecycle, UnknownSceneOrTemplateIsReportedAndChangesNothing) {
  Engine e;
  // Collects log output from here on, so the test can check that the unknown names were reported.
  LogCapture cap;
  e.RegisterScene(0, "A", [](Engine&) { GameObject::Create("X"); });
  e.LoadSceneNow("A");
  EXPECT_FALSE(e.LoadScene("Nowhere"));
  EXPECT_FALSE(e.LoadScene(7));
  EXPECT_EQ(e.Spawn("Levels/Level99"), nullptr);
  // Gives a wrongly accepted request the chance to take effect before the scene is checked.
  e.Frame(1 / 60.f);
  EXPECT_EQ(e.ActiveSceneName(), "A");
  EXPECT_NE(e.FindByPath("X"), nullptr);
  EXPECT_TRUE(cap.Contains("Levels/Level99"));
  EXPECT_TRUE(cap.Contains("Nowhere"));
}

TEST(Templates, SpawnPlacesTheCopyBeforeItsCreatedCallbacks) {
  Journal j;
  Engine e;
  Vec3 seen;
  e.RegisterTemplate("Things/Box", [&](Engine&) {
    auto* root = GameObject::Create("Box");
    auto* p = root->Add<Probe>(j, "Box");
    // Set after Add and still called, because created callbacks of a template wait until the
    // factory has returned and the copy is placed. The recorded position shows where the object
    // was at that moment.
    p->onCreated = [&seen, p] { seen = p->transform().Position(); };
    GameObject::Create("Lid", &root->transform());
    return root;
  });
  auto* a = e.Spawn("Things/Box", {1, 2, 3}, Quat::Identity());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(seen, Vec3(1, 2, 3));
  auto* b = e.Spawn("Things/Box", &a->transform());
  ASSERT_NE(b, nullptr);
  // Turns the parent to tell world from local placement. Taken as local, (5, 0, 0) would be
  // rotated off the x axis and end up at x = 1 with a yaw of 90; taken as world, it gives x = 5
  // and yaw 0.
  a->transform().SetRotation(Quat::Euler(0, 90, 0));
  auto* c = e.Spawn("Things/Box", {5, 0, 0}, Quat::Identity(), &a->transform());
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(seen.x, 5, 1e-4f);  // placed under its parent before its created callback
  EXPECT_NEAR(c->transform().Position().x, 5, 1e-4f);
  EXPECT_NEAR(c->transform().Euler().y, 0, 1e-3f);
  a->transform().SetRotation(Quat::Identity());
  EXPECT_NE(a, b);
  EXPECT_EQ(a->transform().ChildCount(), 3);  // its own lid and two more boxes
  EXPECT_EQ(
      j, (Journal{"Box.created", "Box.enabled", "Box.created", "Box.enabled", "Box.created", "Box.enabled"}));
}

TEST(Find, ByTypeTagAndPathSkipInactiveUnlessAsked) {
  Journal j;
  Engine e;
  auto* a = GameObject::Create("Car");
  a->SetTag("Player");
  auto* wheel = GameObject::Create("Wheel", &a->transform());
  wheel->Add<Probe>(j, "W");
  auto* other = GameObject::Create("Other");
  other->Add<Probe>(j, "O");
  // Leaves one active probe out of two, so the counts below differ by exactly the inactive one.
  other->SetActive(false);
  EXPECT_EQ(e.FindTagged("Player"), a);
  EXPECT_EQ(e.FindAll<Probe>().size(), 1u);
  EXPECT_EQ(e.FindAll<Probe>(true).size(), 2u);
  EXPECT_EQ(e.FindByPath("Car/Wheel"), wheel);
  EXPECT_EQ(a->FindInChildren<Probe>(), wheel->Get<Probe>());
  // The search upwards begins with the object itself, so the wheel finds its own probe.
  EXPECT_EQ(wheel->FindInParents<Probe>(), wheel->Get<Probe>());
  EXPECT_EQ(e.FindByTypeName("Probe").size(), 1u);
  // Switching off the car also hides the wheel below it, whose own active flag was not touched.
  a->SetActive(false);
  EXPECT_EQ(e.FindTagged("Player"), nullptr);
  EXPECT_EQ(a->FindInChildren<Probe>(), nullptr);
  EXPECT_NE(a->FindInChildren<Probe>(true), nullptr);
}

// Look-ups by type remember what they found, so they must notice components added and released in between.
TEST(Find, ByTypeFollowsComponentsAddedAndDestroyedBetweenLookUps) {
  Journal j;
  Engine e;
  auto* first = GameObject::Create("First")->Add<Probe>(j, "A");
  // Asked before the second probe exists, so an answer remembered here would be out of date two
  // lines on.
  EXPECT_EQ(e.FindAll<Probe>(), std::vector<Probe*>{first});
  auto* second = GameObject::Create("Second")->Add<Probe>(j, "B");
  EXPECT_EQ(e.FindAll<Probe>(), (std::vector<Probe*>{first, second}));
  EXPECT_EQ(e.FindFirst<Probe>(), first);
  // Just the two probes: the objects' transforms are not counted as components.
  EXPECT_EQ(e.FindAll<Component>().size(), 2u);  // a base type finds every kind derived from it

  e.Destroy(&first->gameObject());
  EXPECT_EQ(e.FindAll<Probe>(), std::vector<Probe*>{second});  // pending destroy: no longer found
  e.RunFrames(1);                                              // released
  auto* third = GameObject::Create("Third")->Add<Probe>(j, "C");
  // The new probe comes after the surviving one, so results stay in creation order even after a
  // release.
  EXPECT_EQ(e.FindAll<Probe>(), (std::vector<Probe*>{second, third}));
  EXPECT_EQ(e.FindFirst<Probe>(), second);
  {
    Engine inner;  // another engine keeps its own look-ups
    // Create is not told which engine to use; while the inner one lives, the object goes there.
    auto* own = GameObject::Create("Own")->Add<Probe>(j, "D");
    EXPECT_EQ(inner.FindAll<Probe>(), std::vector<Probe*>{own});
  }
  // Asked again after the inner engine has ended, to show that neither its probe nor its teardown
  // disturbed the outer engine's answers.
  EXPECT_EQ(e.FindAll<Probe>(), (std::vector<Probe*>{second, third}));
}

}  // namespace
