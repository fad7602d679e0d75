/*
 * Checks the animator's state machine by building small sets of states in code and stepping the
 * engine a counted number of frames, 60 to the second. Frame counts are chosen to fall just short
 * of or just past a state's length, which pins down when a transition happens. Entries and exits
 * are counted by a hook attached to a state, and warnings are read from a log capture. The later
 * tests cover time scale and the inverse kinematics pass.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

using namespace ff;

namespace {

// Counts entries and exits of the states it is attached to; may run an action on exit.
class CountingHook : public StateHook {
 public:
  int entered = 0, exited = 0;
  // Run from inside the exit callback, so a test can change the animator or its object in the
  // middle of an update. Left empty, it is skipped.
  std::function<void(Animator&)> onExit;
  void OnStateEntered(Animator&, const AnimState&) override { ++entered; }
  void OnStateExited(Animator& a, const AnimState&) override {
    // Counted before the action, so the exit is recorded even if the action switches the object
    // off.
    ++exited;
    if (onExit) onExit(a);
  }
};

// Has no behaviour; it exists so that its destruction can end the handler tied to it.
struct Owner : Component {
  FF_COMPONENT(Owner)
};

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    object = GameObject::Create("Fade");
    animator = object->Add<Animator>();
  }
  // The time scale is global and one test sets it to 0; left so, it would freeze the tests that
  // follow.
  ~AnimatorTest() override { Time::SetScale(1); }
  Engine engine;
  GameObject* object;
  Animator* animator;
};

TEST_F(AnimatorTest, ExitHookFiresOnceWhenItsStateEnds) {
  auto hook = std::make_shared<CountingHook>();
  animator->AddState("FadeIn", 0.5f).ToAtEnd("Shown").Hook(hook);
  animator->AddState("Shown", 1).Loop();
  engine.RunFrames(29);  // 0.483 s
  EXPECT_EQ(animator->CurrentStateName(), "FadeIn");
  EXPECT_EQ(hook->exited, 0);
  // Now 31 frames, about 0.517 s, which is past the 0.5 s of "FadeIn".
  engine.RunFrames(2);
  EXPECT_EQ(animator->CurrentStateName(), "Shown");
  // Nothing called Play, so entering the default state counts as an entry too.
  EXPECT_EQ(hook->entered, 1);
  EXPECT_EQ(hook->exited, 1);
  // Two seconds take "Shown" through its one-second loop twice, and the hook of the state already
  // left must stay quiet.
  engine.RunFrames(120);
  EXPECT_EQ(hook->exited, 1);
}

TEST_F(AnimatorTest, ExitHookMaySwitchItsOwnObjectOff) {
  auto hook = std::make_shared<CountingHook>();
  hook->onExit = [this](Animator&) { object->SetActive(false); };
  animator->AddState("Fade", 0.2f).ToAtEnd("Done").Hook(hook);
  animator->AddState("Done", 1);
  engine.RunFrames(30);
  EXPECT_FALSE(object->IsActive());
  EXPECT_EQ(hook->exited, 1);

  // Shown again, it plays from its default state and the hook runs once more.
  object->SetActive(true);
  // Read before any frame has run: switching on goes back to the first state at once.
  EXPECT_EQ(animator->CurrentStateName(), "Fade");
  engine.RunFrames(30);
  EXPECT_EQ(hook->exited, 2);
}

TEST_F(AnimatorTest, SwitchingOffDoesNotCountAsLeavingTheState) {
  auto hook = std::make_shared<CountingHook>();
  animator->AddState("Fade", 0.2f).ToAtEnd("Done").Hook(hook);
  animator->AddState("Done", 1);
  // 0.05 s of a 0.2 s state, so the object goes off well before the state's own end.
  engine.RunFrames(3);
  object->SetActive(false);
  engine.RunFrames(60);
  EXPECT_EQ(hook->exited, 0);
}

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransition) {
  // Both states leave on the same trigger, so one that was not used up would send the animator
  // straight back to "Idle" in the following frames.
  animator->AddState("Idle", 1).Loop().ToOnTrigger("Jump", "go");
  animator->AddState("Jump", 1).Loop().ToOnTrigger("Idle", "go");
  animator->SetTrigger("go");
  animator->SetTrigger("go");  // setting twice is still one trigger
  engine.RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Jump");
  EXPECT_FALSE(animator->IsTriggerSet("go"));
  engine.RunFrames(5);
  EXPECT_EQ(animator->CurrentStateName(), "Jump");

  // A trigger that no transition of the current state uses waits until one does, or until reset.
  animator->SetTrigger("unused");
  engine.RunFrames(3);
  EXPECT_TRUE(animator->IsTriggerSet("unused"));
  animator->ResetTrigger("unused");
  EXPECT_FALSE(animator->IsTriggerSet("unused"));
  animator->SetTrigger("go");
  animator->ResetTrigger("go");
  engine.RunFrames(1);
  // The reset came before a frame could use the trigger, so no transition follows.
  EXPECT_EQ(animator->CurrentStateName(), "Jump");
}

TEST_F(AnimatorTest, AParameterNoTransitionUsesIsLoggedOnceWhenSet) {
  animator->AddState("Idle", 1).Loop().ToOnTrigger("Jump", "go");
  animator->AddState("Jump", 1).Loop().ToOnBool("Idle", "landed", true);
  LogCapture log;
  animator->SetTrigger("go");
  animator->SetBool("landed", false);
  EXPECT_TRUE(log.Lines().empty());

  const std::string line = "animator on Fade: parameter \"Landed\" is used by no state or transition";
  for (int i = 0; i < 3; ++i) animator->SetBool("Landed", true);  // the wrong case is another name
  // The same name set as a trigger adds no second warning: one line is kept per name, not per call
  // or kind.
  animator->SetTrigger("Landed");
  EXPECT_EQ(log.Count(line), 1);
  animator->SetTrigger("jump");
  // "jump" is the second unknown name, and a state called "Jump" does not make it a parameter.
  EXPECT_EQ(log.Lines().size(), 2u);
  // It still behaves as a parameter.
  EXPECT_TRUE(animator->GetBool("Landed"));
}

TEST_F(AnimatorTest, BoolTransitionsAndEndConditionsCombine) {
  animator->AddState("Walk", 1).Loop().ToOnBool("Run", "fast", true);
  AnimState& run = animator->AddState("Run", 0.5f).Loop();
  // Written out by hand because it needs both things at once: "fast" must be false and the cycle
  // must have reached its end.
  run.transitions.push_back({"Walk", {{"fast", AnimCondition::Kind::IfFalse}}, true, 1});
  EXPECT_FALSE(animator->GetBool("fast"));
  engine.RunFrames(10);
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
  animator->SetBool("fast", true);
  engine.RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Run");
  animator->SetBool("fast", false);
  // About 10 of the 30 frames in a 0.5 s cycle. The 25 that follow pass the end, and only then
  // does the false value take effect.
  engine.RunFrames(10);  // waits for the end of its cycle
  EXPECT_EQ(animator->CurrentStateName(), "Run");
  engine.RunFrames(25);
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
}

TEST_F(AnimatorTest, PlayByNameOrIdOnAllLayers) {
  auto idleHook = std::make_shared<CountingHook>();
  animator->AddState("Idle", 1).Loop().Hook(idleHook);
  animator->AddState("Upgrade", 1);
  int face = animator->AddLayer("Face");
  animator->AddState("Blink", 1, face).Loop();
  animator->AddState("Upgrade", 1, face);
  engine.RunFrames(1);

  // Without a layer the name is looked up on each one, so both layers switch together.
  EXPECT_TRUE(animator->Play("Upgrade"));
  EXPECT_EQ(animator->CurrentStateName(0), "Upgrade");
  EXPECT_EQ(animator->CurrentStateName(face), "Upgrade");
  EXPECT_EQ(idleHook->exited, 1);

  // Limited to layer 0, so the face layer keeps the state it was given above.
  EXPECT_TRUE(animator->Play(Animator::StateId("Idle"), 0));
  EXPECT_EQ(animator->CurrentStateId(0), Animator::StateId("Idle"));
  EXPECT_EQ(animator->CurrentStateName(face), "Upgrade");

  LogCapture log;
  EXPECT_FALSE(animator->Play("Missing"));
  EXPECT_TRUE(log.Contains("no state \"Missing\""));
  // A failed Play changes nothing: the state from before the call goes on.
  EXPECT_EQ(animator->CurrentStateName(0), "Idle");
}

TEST_F(AnimatorTest, PlayingIdZeroRestartsTheCurrentStateWithoutLeavingIt) {
  auto hook = std::make_shared<CountingHook>();
  animator->AddState("Popup", 1).Hook(hook);
  engine.RunFrames(30);
  EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 0.02f);
  // Id 0 stands for whatever state is current, and the last argument is the point to start from.
  // The time goes from 0.5 back to 0 with no exit or second entry reported.
  EXPECT_TRUE(animator->Play(0, -1, 0));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0);
  EXPECT_EQ(animator->CurrentStateName(), "Popup");
  EXPECT_EQ(hook->exited, 0);
  EXPECT_EQ(hook->entered, 1);
}

TEST_F(AnimatorTest, ScaledTimeStopsWhilePausedUnlessUnscaled) {
  animator->AddState("A", 0.5f).ToAtEnd("B");
  animator->AddState("B", 1);
  engine.RunFrames(1);
  Time::SetScale(0);
  // A full second, twice the length of "A", yet no progress at scale 0.
  engine.RunFrames(60);
  EXPECT_EQ(animator->CurrentStateName(), "A");
  animator->useUnscaledTime = true;
  // With the one frame before the pause this makes 32 frames, about 0.533 s, just past the 0.5 s
  // of "A".
  engine.RunFrames(31);
  EXPECT_EQ(animator->CurrentStateName(), "B");
}

TEST_F(AnimatorTest, IKPassRunsHandlersWhileTheirOwnerLivesAndKeepsWeights) {
  auto* other = GameObject::Create("Rig");
  Owner* owner = other->Add<Owner>();
  int passes = 0;
  animator->AddState("Idle", 1).Loop();
  animator->AddIKPassHandler(*owner, [&](int /*layer*/) {
    ++passes;
    if (passes == 1) animator->SetGoalPositionWeight(IKGoal::LeftFoot, 3);  // clamped
  });
  engine.RunFrames(2);
  EXPECT_EQ(passes, 2);
  EXPECT_FLOAT_EQ(animator->GoalPositionWeight(IKGoal::LeftFoot), 1);
  // Destruction takes effect at the end of a frame, so of the next three frames only the first
  // still runs the handler.
  engine.Destroy(owner);
  engine.RunFrames(3);
  EXPECT_EQ(passes, 3);  // the frame of the destroy still ran it
  EXPECT_FLOAT_EQ(animator->GoalPositionWeight(IKGoal::LeftFoot), 1);
}

TEST_F(AnimatorTest, IKAimsLimbsAndHeadAtTheirGoals) {
  auto* arm = GameObject::Create("RightArm", &object->transform());
  arm->transform().SetLocalPosition({0.3f, 1.4f, 0});
  auto* head = GameObject::Create("Head", &object->transform());
  head->transform().SetLocalPosition({0, 1.7f, 0});
  animator->AddState("Idle", 1).Loop();
  animator->SetGoalPositionWeight(IKGoal::RightHand, 1);
  // The arm sits at x 0.3, so the direction to the goal is (1, 0, 0), and the arm's down axis must
  // turn to point there.
  animator->SetGoalPosition(IKGoal::RightHand, {1.3f, 1.4f, 0});  // straight out to the right
  animator->SetLookAtWeight(1);
  animator->SetLookAtPosition({0, 1.7f, -5});  // behind
  engine.RunFrames(1);
  Vec3 down = arm->transform().Rotation() * Vec3::Down();
  EXPECT_NEAR(down.x, 1, 1e-3f);
  Vec3 fwd = head->transform().Forward();
  EXPECT_NEAR(fwd.z, -1, 1e-3f);

  // Weight 0 leaves the pose to the animation.
  animator->SetGoalPositionWeight(IKGoal::RightHand, 0);
  // Sets the pose by hand, since the earlier aim would otherwise still be in the rotation; at
  // weight 0 the pass must leave it pointing straight down.
  arm->transform().SetLocalRotation(Quat::Identity());
  engine.RunFrames(1);
  EXPECT_NEAR((arm->transform().Rotation() * Vec3::Down()).y, -1, 1e-4f);
}

}  // namespace
