/*
 * Runs a HumanIK beside an Animator in a bare engine and reads back the goal weights, goal poses
 * and gaze left on the animator after whole frames. The fixture tests set targets and the ikActive
 * switch on the component, run frames so that the pass happens, then check the animator. The
 * expectations keep three cases apart: with ikActive off the weights go to zero, a disabled
 * component changes nothing, and a limb whose target is gone keeps what it had. The last test
 * builds its own engine so that it can attach the animator late.
 */
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "game/level/HumanIK.h"

using namespace ff;

namespace {

constexpr IKGoal kLimbs[] = {IKGoal::RightHand, IKGoal::LeftHand, IKGoal::RightFoot, IKGoal::LeftFoot};

class HumanIKTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the engine exists by the time GameObject::Create
  // is called, which takes no engine argument.
  HumanIKTest() {
    character = GameObject::Create("Passenger");
    animator = character->Add<Animator>();
    animator->AddState("Idle", 1).Loop();
    animator->applyIK = false;  // the goals are what is under test
    // Added after the animator and before any frame runs: the component works with the animator it
    // finds at start and ignores one that comes later.
    ik = character->Add<HumanIK>();
  }
  Transform* Target(const char* name, Vec3 at, Quat rot = Quat::Identity()) {
    auto* g = GameObject::Create(name);
    g->transform().SetPositionAndRotation(at, rot);
    return &g->transform();
  }
  Engine engine;
  GameObject* character;
  Animator* animator;
  HumanIK* ik;
};

TEST_F(HumanIKTest, ActiveWithGazeAndRightHandPosesOnlyThose) {
  ik->ikActive = true;
  ik->lookObj = Target("Look", {0, 2, 5});
  Quat turned = Quat::Euler(0, 90, 0);
  ik->rightHandTarget = Target("Door", {1, 1, 0.5f}, turned);
  engine.RunFrames(1);

  EXPECT_FLOAT_EQ(animator->LookAtWeight(), 1);
  EXPECT_EQ(animator->LookAtPosition(), Vec3(0, 2, 5));
  EXPECT_FLOAT_EQ(animator->GoalPositionWeight(IKGoal::RightHand), 1);
  EXPECT_FLOAT_EQ(animator->GoalRotationWeight(IKGoal::RightHand), 1);
  EXPECT_EQ(animator->GoalPosition(IKGoal::RightHand), Vec3(1, 1, 0.5f));
  // Compared by the angle between the rotations, since rounding, or the negated quaternion of the
  // same rotation, would break a component by component match.
  EXPECT_LT(Quat::Angle(animator->GoalRotation(IKGoal::RightHand), turned), 0.01f);
  for (IKGoal g : {IKGoal::LeftHand, IKGoal::RightFoot, IKGoal::LeftFoot}) {
    EXPECT_FLOAT_EQ(animator->GoalPositionWeight(g), 0);
    EXPECT_FLOAT_EQ(animator->GoalRotationWeight(g), 0);
  }
}

TEST_F(HumanIKTest, GoalsFollowMovingTargetsEveryPass) {
  ik->ikActive = true;
  Transform* seat = Target("Seat", {0, 0, 0});
  ik->leftFootTarget = seat;
  engine.RunFrames(1);
  // Moved after one pass has already used (0, 0, 0). The goal can only read (3, 0, 1) if the
  // target's position is taken again in the next pass.
  seat->SetPosition({3, 0, 1});
  engine.RunFrames(1);
  EXPECT_EQ(animator->GoalPosition(IKGoal::LeftFoot), Vec3(3, 0, 1));
}

TEST_F(HumanIKTest, SwitchingOffReleasesAllLimbsAndTheGazeInTheNextPass) {
  ik->ikActive = true;
  ik->lookObj = Target("Look", {0, 2, 5});
  ik->rightHandTarget = Target("R", {1, 1, 0});
  ik->leftHandTarget = Target("L", {-1, 1, 0});
  ik->rightFootTarget = Target("RF", {0.2f, 0, 0});
  ik->leftFootTarget = Target("LF", {-0.2f, 0, 0});
  engine.RunFrames(1);
  // Stops the test if the weights never rose, because the zeros expected below would then prove
  // nothing.
  for (IKGoal g : kLimbs) ASSERT_FLOAT_EQ(animator->GoalPositionWeight(g), 1);

  ik->ikActive = false;
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(animator->LookAtWeight(), 0);
  for (IKGoal g : kLimbs) {
    EXPECT_FLOAT_EQ(animator->GoalPositionWeight(g), 0);
    EXPECT_FLOAT_EQ(animator->GoalRotationWeight(g), 0);
  }
}

TEST_F(HumanIKTest, SwitchedOffComponentLeavesTheGoalsAlone) {
  ik->ikActive = true;
  ik->rightFootTarget = Target("Pedal", {0, 0, 1});
  engine.RunFrames(1);
  ik->SetEnabled(false);
  // With the component enabled this would bring the weight to 0 in the next pass. It stays 1
  // because the component was disabled before that pass ran.
  ik->ikActive = false;
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(animator->GoalPositionWeight(IKGoal::RightFoot), 1);
}

TEST_F(HumanIKTest, LimbWhoseTargetGoesAwayKeepsItsWeights) {
  ik->ikActive = true;
  GameObject* hold = GameObject::Create("Rail");
  ik->rightHandTarget = &hold->transform();
  engine.RunFrames(1);
  engine.Destroy(hold);
  engine.RunFrames(2);  // the target reads as empty now
  EXPECT_FALSE(ik->rightHandTarget);
  // An empty target skips the limb and does not release it, so the 1 written in the first frame
  // survives.
  EXPECT_FLOAT_EQ(animator->GoalPositionWeight(IKGoal::RightHand), 1);
}

TEST(HumanIKNoAnimatorTest, DoesNothingWithoutAnAnimatorAtStart) {
  Engine engine;
  auto* g = GameObject::Create("Statue");
  auto* ik = g->Add<HumanIK>();
  ik->ikActive = true;
  GameObject* look = GameObject::Create("Look");
  look->transform().SetPosition({0, 2, 5});
  GameObject* rail = GameObject::Create("Rail");
  rail->transform().SetPosition({1, 1, 0});
  ik->lookObj = &look->transform();
  ik->rightHandTarget = &rail->transform();
  engine.RunFrames(2);  // started with no animator
  auto* late = g->Add<Animator>();
  late->AddState("Idle", 1).Loop();
  late->applyIK = false;
  engine.RunFrames(2);
  // Calls the pass by hand as well, so the result does not hang on whether the engine delivers
  // passes here.
  ik->OnIKPass(0);
  // An animator that came later is not the one it found at start: it stays unposed.
  EXPECT_FLOAT_EQ(late->LookAtWeight(), 0);
  for (IKGoal goal : kLimbs) {
    EXPECT_FLOAT_EQ(late->GoalPositionWeight(goal), 0);
    EXPECT_FLOAT_EQ(late->GoalRotationWeight(goal), 0);
  }
}

}  // namespace
