/*
 * Plays the walk, sit and panic clips on a bare person made of named parts and checks the poses
 * they give. The fixture builds the parts and the animator; a test then adds a state holding one
 * clip, runs a set number of frames and reads the parts' local transforms.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/characters/CharacterClips.h"
#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/scene/Engine.h"

using namespace ff;

namespace {

class ClipTest : public ::testing::Test {
 protected:
  ClipTest() {
    person = GameObject::Create("Person");
    for (const char* n : {"Body", "LeftArm", "RightArm", "LeftLeg", "RightLeg"}) {
      auto* p = GameObject::Create(n, &person->transform());
      p->transform().SetLocalPosition({0, 1, 0});
    }
    // Head hangs below Body rather than directly below the person, so finding it takes a search
    // deeper than direct children.
    head = GameObject::Create("Head", &person->transform().ChildByName("Body")->gameObject().transform());
    animator = person->Add<Animator>();
  }
  Transform& Part(const char* n) { return *person->transform().ChildByName(n); }
  Engine engine;
  GameObject* person;
  GameObject* head;
  Animator* animator;
};

TEST_F(ClipTest, WalkSwingsLegsInOppositionAndReturnsToRestEachCycle) {
  animator->AddState("Walk", 1).Loop().Clip(CharacterClips::Walk());
  engine.RunFrames(15);  // a quarter cycle
  float left = Part("LeftLeg").LocalEuler().x, right = Part("RightLeg").LocalEuler().x;
  // DeltaAngle gives signed angles, so 330 and 30 degrees compare as -30 and 30.
  EXPECT_NEAR(Mathf::DeltaAngle(0, left), -Mathf::DeltaAngle(0, right), 0.5f);
  EXPECT_GT(std::fabs(Mathf::DeltaAngle(0, left)), 10);
  // With the 15 frames above this makes 60, the full cycle.
  engine.RunFrames(45);  // a whole cycle
  EXPECT_NEAR(Mathf::DeltaAngle(0, Part("LeftLeg").LocalEuler().x), 0, 1);
  EXPECT_NEAR(Part("LeftLeg").LocalPosition().y, 1, 1e-5f);  // rest position kept
}

TEST_F(ClipTest, SitHoldsItsPoseAndMissingPartsAreSkipped) {
  engine.Destroy(&Part("RightArm").gameObject());
  engine.RunFrames(1);
  animator->AddState("Sit", 1).Clip(CharacterClips::Sit());
  animator->Play("Sit");
  // The state does not loop, so running on this long checks that the last pose is held.
  engine.RunFrames(120);
  EXPECT_NEAR((Part("LeftLeg").LocalRotation() * Vec3::Down()).z, 1, 1e-3f);  // the thigh points forward
  EXPECT_LT(Part("Body").LocalPosition().y, 1);
}

TEST_F(ClipTest, NestedPartsAreFoundByName) {
  animator->AddState("Panic", 1).Loop().Clip(CharacterClips::Panic());
  engine.RunFrames(7);
  EXPECT_GT(Quat::Angle(head->transform().LocalRotation(), Quat::Identity()), 1);
}

}  // namespace
