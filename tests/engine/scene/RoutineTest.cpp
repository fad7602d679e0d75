/*
 * Drives coroutines and delayed named calls through an Engine stepped by hand, and checks when
 * they run and what ends them. The tests attach Runner components, let a set number of frames
 * pass, then read the component's log, a counter or a routine handle. StartRoutine runs a routine
 * at once up to its first wait, so its first log entry is there before a frame has passed.
 * RunFrames steps 1/60 s, so a wait of 0.1 s takes 6 frames and one of 0.5 s takes 30, as long as
 * the time scale is 1.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Probe.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace ff;

namespace {

// Records the steps of its routines and the calls of its operation. The log, calls and flag live
// in the component, so a test may read them only while it exists; a test that looks after the
// destruction counts through ticks instead.
class Runner : public Component {
  FF_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
  int* ticks = nullptr;  // outlives the component
  int calls = 0;
  bool flag = false;

  Runner() {
    // The lambda holds this, so the operation must not run once the component is gone.
    RegisterOperation("Ping", [this] { ++calls; });
  }

  Routine Waits() {
    log.push_back("begin@" + std::to_string(Time::FrameCount()));
    co_await WaitSeconds{0.3f};
    log.push_back("after0.3@" + std::to_string(Time::FrameCount()));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::FrameCount()));
    // The condition is tested again as frames pass, so a test ends this wait from outside by
    // setting flag.
    co_await WaitUntil{[this] { return flag; }};
    log.push_back("until@" + std::to_string(Time::FrameCount()));
  }

  Routine Child() {
    log.push_back("child-begin");
    co_await WaitSeconds{0.1f};
    log.push_back("child-end");
  }
  Routine Parent() {
    log.push_back("parent-begin");
    co_await Child();
    log.push_back("parent-end");
  }
  Routine Throws(float after) {
    log.push_back("throws-begin");
    // With after at 0 there is no wait, and the error is thrown while StartRoutine is still
    // running the body; otherwise it is thrown inside a later frame.
    if (after > 0) co_await WaitSeconds{after};
    throw std::runtime_error("the pump broke");
  }
  Routine Forever() {
    for (;;) {
      log.push_back("tick");
      // Counted before the wait, so the start adds one and each resumption adds one more.
      if (ticks) ++*ticks;
      co_await NextFrame{};
    }
  }
};

TEST(Routines, WaitsAreMeasuredInScaledFrames) {
  Engine e;
  auto* r = GameObject::Create("R")->Add<Runner>();
  e.Frame(1 / 60.f);  // frame 1
  r->StartRoutine(r->Waits());
  e.RunFrames(18);  // 18 frames of 1/60 s = 0.3 s, counted from the next frame
  // Frame 20 ends the NextFrame wait. Frame 21 finds flag still false, so the last step comes in
  // frame 22, the first one after flag is set.
  e.RunFrames(2);
  r->flag = true;
  e.RunFrames(2);
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@1", "after0.3@19", "next@20", "until@22"}));
}

TEST(Routines, TimeScaleZeroHoldsScaledWaits) {
  Engine e;
  auto* r = GameObject::Create("R")->Add<Runner>();
  r->StartRoutine(r->Waits());
  Time::SetScale(0);
  e.RunFrames(120);
  EXPECT_EQ(r->log.size(), 1u);
  Time::SetScale(1);
  // The 120 held frames counted for nothing: the full 18 are still needed. The 18th adds one entry
  // only, because NextFrame then waits for a 19th.
  e.RunFrames(18);
  EXPECT_EQ(r->log.size(), 2u);
}

TEST(Routines, AwaitedRoutineRunsInsideItsCaller) {
  Engine e;
  auto* r = GameObject::Create("R")->Add<Runner>();
  r->StartRoutine(r->Parent());
  // No frame has run yet: awaiting the child enters it directly, and both stop at the child's
  // wait.
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
  e.RunFrames(10);
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
}

TEST(Routines, StopWithTheirObjectOrHandle) {
  Engine e;
  auto* g = GameObject::Create("R");
  auto* r = g->Add<Runner>();
  auto h = r->StartRoutine(r->Forever());
  e.RunFrames(3);
  EXPECT_TRUE(h.Running());
  g->SetActive(false);
  e.RunFrames(3);
  g->SetActive(true);
  e.RunFrames(3);
  EXPECT_EQ(r->log.size(), 4u);  // started, then three frames; deactivation stopped it for good
  EXPECT_FALSE(h.Running());

  auto h2 = r->StartRoutine(r->Forever());
  r->StopRoutine(h2);
  e.RunFrames(2);
  // The start itself logged the fifth entry; stopping before the next frame prevents a sixth.
  EXPECT_EQ(r->log.size(), 5u);

  // The component is destroyed below, so the count has to be kept outside it.
  int ticks = 0;
  r->ticks = &ticks;
  r->StartRoutine(r->Forever());
  e.Destroy(g);
  e.RunFrames(3);  // a routine of an object about to be destroyed never resumes
  EXPECT_EQ(ticks, 1);
}

TEST(Routines, OnlyTheirOwnerCanStopThem) {
  Engine e;
  auto* owner = GameObject::Create("Owner")->Add<Runner>();
  auto* other = GameObject::Create("Other")->Add<Runner>();
  auto h = owner->StartRoutine(owner->Forever());
  LogCapture logs;
  other->StopRoutine(h);
  e.RunFrames(2);
  EXPECT_TRUE(h.Running());
  // One entry from the start and two from the frames, so the refused stop did not disturb the
  // routine.
  EXPECT_EQ(owner->log.size(), 3u);
  EXPECT_TRUE(logs.Contains("StopRoutine refused"));
  owner->StopRoutine(h);
  e.RunFrames(1);
  EXPECT_FALSE(h.Running());
}

TEST(Routines, CannotStartOnAnInactiveObject) {
  Engine e;
  auto* g = GameObject::Create("R");
  auto* r = g->Add<Runner>();
  g->SetActive(false);
  EXPECT_FALSE(r->StartRoutine(r->Forever()).Running());
  // Calling Forever() only creates the routine; its body would log at once if it were started, so
  // an empty log shows that it never was.
  EXPECT_TRUE(r->log.empty());
}

// A routine that throws, at once or after a wait, is stopped and reported; its owner's other routines and the
// frames go on.
TEST(Routines, OneThatThrowsIsStoppedAndReported) {
  for (float after : {0.0f, 0.1f}) {
    SCOPED_TRACE(after);
    Engine e;
    auto* r = GameObject::Create("R")->Add<Runner>();
    int ticks = 0;
    r->ticks = &ticks;
    LogCapture logs;
    // Started before the failing routine, to show that the failure leaves it alone.
    auto other = r->StartRoutine(r->Forever());
    RoutineHandle h;
    EXPECT_NO_THROW(h = r->StartRoutine(r->Throws(after)));
    EXPECT_NO_THROW(e.RunFrames(12));
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(other.Running());
    // One tick from the start and one from each of the 12 frames, including the frame in which the
    // delayed error is thrown.
    EXPECT_EQ(ticks, 13);
    EXPECT_EQ(logs.Count("routine stopped by an error: the pump broke"), 1);
  }
}

TEST(CallLater, RunsByNameAfterAScaledDelayAndSurvivesDeactivation) {
  Engine e;
  auto* g = GameObject::Create("R");
  auto* r = g->Add<Runner>();
  r->CallLater("Ping", 0.5f);
  EXPECT_TRUE(r->IsCallPending("Ping"));
  g->SetActive(false);
  // One frame short of the 30 that make 0.5 s. The object stays inactive from here to the end of
  // the test, so the second call runs on an inactive object too.
  e.RunFrames(29);
  EXPECT_EQ(r->calls, 0);
  e.RunFrames(1);
  EXPECT_EQ(r->calls, 1);
  EXPECT_FALSE(r->IsCallPending("Ping"));

  Time::SetScale(0);
  r->CallLater("Ping", 0.1f);
  e.RunFrames(60);
  EXPECT_EQ(r->calls, 1);
  Time::SetScale(1);
  e.RunFrames(6);
  EXPECT_EQ(r->calls, 2);
}

TEST(CallLater, IsDroppedWithItsComponentAndUnknownNamesAreReported) {
  Engine e;
  auto* g = GameObject::Create("R");
  auto* r = g->Add<Runner>();
  r->CallLater("Ping", 0.1f);
  e.Destroy(g);
  // Runs well past the 6 frames after which the call would have been due. From here on r dangles
  // and must not be used.
  e.RunFrames(20);  // must not touch the destroyed component

  auto* r2 = GameObject::Create("R2")->Add<Runner>();
  EXPECT_FALSE(r2->CallOperation("Nope"));
  EXPECT_TRUE(r2->CallOperation("Ping"));
  EXPECT_EQ(r2->calls, 1);
}

// A due call to a name its component never registered is reported and dropped; calls due with it still run.
TEST(CallLater, ADueCallToAnUnknownOperationIsReportedAndDropped) {
  Engine e;
  auto* r = GameObject::Create("R")->Add<Runner>();
  LogCapture logs;
  // Queued ahead of the good call with the same delay, so a failure that ended the handling of due
  // calls would show in the count of Ping.
  r->CallLater("Nope", 0.1f);
  r->CallLater("Ping", 0.1f);
  e.RunFrames(10);
  EXPECT_EQ(r->calls, 1);
  EXPECT_FALSE(r->IsCallPending("Nope"));
  EXPECT_EQ(logs.Count("no operation \"Nope\" on Runner"), 1);
  // More frames show that the dropped call is not tried again: the report count stays at 1.
  e.RunFrames(10);
  EXPECT_EQ(logs.Count("no operation \"Nope\" on Runner"), 1);
}

// Two calls fall due in one frame; the first loads a scene at once, which destroys the second's owner. The
// second must not run on the destroyed component.
TEST(CallLater, ADueCallWhoseOwnerWasDestroyedMeanwhileIsSkipped) {
  Engine e;
  e.RegisterScene(0, "Empty", [](Engine&) {});
  auto* loader = GameObject::Create("Loader")->Add<Runner>();
  loader->RegisterOperation("Reload", [&e] { e.LoadSceneNow("Empty"); });
  auto* victim = GameObject::Create("Victim")->Add<Runner>();
  // A local counter, since victim can no longer be read after the scene load.
  int pings = 0;
  victim->RegisterOperation("Ping", [&pings] { ++pings; });
  loader->CallLater("Reload", 0.1f);
  victim->CallLater("Ping", 0.1f);
  e.RunFrames(10);
  EXPECT_EQ(pings, 0);
  // Proves that the load did happen; without it, a count of 0 could also mean that nothing had
  // fallen due.
  EXPECT_EQ(e.FindByPath("Victim"), nullptr);
}

}  // namespace
