/*
 * Tests rigid bodies through the whole engine: a test builds boxes with the fixture, sets forces
 * or flags on the Rigidbody, runs the engine, then reads transforms, velocities or raycasts.
 * Step(n) advances n physics steps of 0.02 s, while RunFrames and RunSeconds leave the frame
 * length to the engine. Velocity can change at once, but a position follows only after a step, so
 * tests step before checking it. The determinism test at the end works outside the fixture and
 * compares two separate runs.
 */
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/Ground.h"

namespace ff::test {
namespace {

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, WorldIsMadeOnlyWhenNeededAndSteppedPerFixedStep) {
  GameObject::Create("Plain");
  engine.RunFrames(3);
  EXPECT_EQ(PhysicsWorld::Find(engine), nullptr);
  DynamicBox("Box", {0, 5, 0});
  PhysicsWorld* w = PhysicsWorld::Find(engine);
  ASSERT_NE(w, nullptr);
  long long before = w->StepCount();
  engine.RunSeconds(1.0f);
  // One second at a fixed step of 0.02 s gives 1 / 0.02 = 50 steps.
  EXPECT_EQ(w->StepCount() - before, 50);
}

TEST_F(BodyTest, FallingBoxComesToRestOnTheGround) {
  Ground();
  GameObject* box = DynamicBox("Box", {0, 3, 0});
  Rigidbody* rb = box->Get<Rigidbody>();
  Step(10);
  EXPECT_LT(box->transform().Position().y, 3.0f);
  EXPECT_LT(rb->Velocity().y, -1.0f);
  engine.RunSeconds(3);
  EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.05f);
  EXPECT_LT(rb->Speed(), 0.05f);
}

// The world keeps small pools of contacts; a scene with far more touching pairs than they hold still
// collides everywhere.
TEST_F(BodyTest, MoreTouchingBodiesThanThePoolsHoldAllComeToRest) {
  Ground();
  constexpr int kSide = 30;  // 900 boxes, each touching the ground
  std::vector<GameObject*> boxes;
  // x and z run from -30 to 28 in steps of 2, so the 1 m boxes stay clear of each other and each
  // touches only the ground. They start at 0.6, a drop of 0.1 to rest.
  for (int i = 0; i < kSide * kSide; ++i)
    boxes.push_back(DynamicBox("Box", {float(i % kSide) * 2 - kSide, 0.6f, float(i / kSide) * 2 - kSide}));
  engine.RunSeconds(1);
  for (GameObject* box : boxes) ASSERT_NEAR(box->transform().Position().y, 0.5f, 0.05f) << box->Name();
}

TEST_F(BodyTest, TimeScaleZeroStopsTheWorld) {
  GameObject* box = DynamicBox("Box", {0, 3, 0});
  Step(5);
  Vec3 p = box->transform().Position();
  Time::SetScale(0);
  engine.RunFrames(30);
  EXPECT_EQ(box->transform().Position(), p);
  Time::SetScale(1);
  Step();
  EXPECT_NE(box->transform().Position(), p);
}

TEST_F(BodyTest, ForceLastsOneStepAndImpulseActsAtOnce) {
  GameObject* box = DynamicBox("Box", {0, 0, 0}, 2.0f);
  Rigidbody* rb = box->Get<Rigidbody>();
  rb->SetUseGravity(false);
  Step();
  rb->AddForce({10, 0, 0});  // 5 m/s^2 for one 0.02 s step
  Step();
  EXPECT_NEAR(rb->Velocity().x, 0.1f, 1e-4f);
  // Five more steps with no new force must leave the speed at 0.1, which shows that the force was
  // used once and then cleared.
  Step(5);
  EXPECT_NEAR(rb->Velocity().x, 0.1f, 1e-4f);
  rb->AddImpulse({0, 0, 4});
  // An impulse of 4 on a mass of 2 changes the speed by 4 / 2 = 2 m/s, readable before the next
  // step.
  EXPECT_NEAR(rb->Velocity().z, 2.0f, 1e-4f);
}

TEST_F(BodyTest, ForcesGivenBeforeTheBodyExistsAreKept) {
  GameObject* box = GameObject::Create("Box");
  box->Add<BoxCollider>();
  Rigidbody* rb = box->Add<Rigidbody>(1.0f);
  rb->SetUseGravity(false);
  rb->AddImpulse({0, 0, 3});
  EXPECT_FALSE(rb->InWorld());
  Step();
  EXPECT_NEAR(rb->Velocity().z, 3.0f, 1e-4f);
  // The stored impulse gives 3 / 1 = 3 m/s, and one step of 0.02 s moves the box 3 * 0.02 = 0.06.
  EXPECT_NEAR(box->transform().Position().z, 0.06f, 1e-4f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndIgnoresForces) {
  GameObject* box = DynamicBox("Box", {0, 2, 0});
  Rigidbody* rb = box->Get<Rigidbody>();
  rb->SetKinematic(true);
  rb->AddImpulse({0, 100, 0});
  Step(20);
  EXPECT_EQ(box->transform().Position(), Vec3(0, 2, 0));
  box->transform().SetPosition({4, 2, 0});
  Step();
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::Of(engine).Raycast({4, 10, 0}, Vec3::Down(), 20, hit));
  EXPECT_EQ(hit.body, rb);
  EXPECT_EQ(box->transform().Position(), Vec3(4, 2, 0));
}

TEST_F(BodyTest, KinematicObstacleMadeDynamicAndPushedMovesAway) {
  Ground();
  GameObject* obstacle = DynamicBox("Obstacle", {0, 0.5f, 5}, 20);
  Rigidbody* rb = obstacle->Get<Rigidbody>();
  rb->SetKinematic(true);
  Step(30);
  EXPECT_NEAR(obstacle->transform().Position().z, 5, 1e-5f);
  rb->SetKinematic(false);
  EXPECT_FALSE(rb->IsKinematic());
  // 200 on a mass of 20 gives 10 m/s, about 9.8 of it along z. In 25 steps, or 0.5 s, that is up
  // to 4.9 m from z = 5, so a limit of 8 leaves room for losses.
  rb->AddImpulse(Vec3{0, 0.2f, 1}.Normalized() * 200.0f);
  Step(25);
  EXPECT_GT(obstacle->transform().Position().z, 8.0f);
  // Made kinematic again, it stops where it is.
  rb->SetKinematic(true);
  Vec3 p = obstacle->transform().Position();
  Step(10);
  EXPECT_EQ(obstacle->transform().Position(), p);
  EXPECT_EQ(rb->Velocity(), Vec3::Zero());
}

TEST_F(BodyTest, DynamicBodyMovedByCodeJumpsThere) {
  Ground();
  GameObject* box = DynamicBox("Box", {0, 0.5f, 0});
  Step(20);
  box->transform().SetPosition({10, 0.5f, 10});
  Step();
  EXPECT_NEAR(box->transform().Position().x, 10, 1e-3f);
  EXPECT_NEAR(box->transform().Position().z, 10, 1e-3f);
}

TEST_F(BodyTest, CentreOfMassIsWhereTheBodyTurns) {
  GameObject* bar = GameObject::Create("Bar");
  Rigidbody* rb = bar->Add<Rigidbody>(1.0f);
  rb->SetUseGravity(false);
  bar->Add<BoxCollider>(Vec3{4, 0.2f, 0.2f});
  // Moves the centre 1 m from the object's origin. At 1 rad/s for 50 steps of 0.02 s, the origin
  // swings through about one radian around it while the centre stays put.
  rb->SetCenterOfMass({1, 0, 0});
  rb->SetAngularVelocity({0, 1, 0});
  Step(50);
  // The object's origin circles the centre of mass at radius 1.
  Vec3 p = bar->transform().Position();
  EXPECT_NEAR(Vec3::Distance(p, {1, 0, 0}), 1.0f, 0.02f);
  EXPECT_NEAR(Vec3::Distance(rb->WorldCenterOfMass(), {1, 0, 0}), 0, 1e-3f);
}

TEST_F(BodyTest, ChildCollidersMakeOneBody) {
  Ground();
  GameObject* car = GameObject::Create("Car");
  car->transform().SetPosition({0, 2, 0});
  car->Add<Rigidbody>(100.0f);
  for (float x : {-1.5f, 1.5f}) {
    GameObject* part = GameObject::Create("Part", &car->transform());
    part->transform().SetLocalPosition({x, 0, 0});
    part->Add<BoxCollider>();
  }
  engine.RunSeconds(3);
  // Both blocks rest on the ground and keep their places in the body.
  EXPECT_NEAR(car->transform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(car->transform().Child(0)->Position().x, -1.5f, 0.02f);
  EXPECT_NEAR(car->transform().Child(1)->Position().x, 1.5f, 0.02f);
}

TEST_F(BodyTest, RemovingTheBodyLeavesStaticColliders) {
  GameObject* box = DynamicBox("Box", {0, 5, 0});
  Rigidbody* rb = box->Get<Rigidbody>();
  Step(5);
  float y = box->transform().Position().y;
  rb->SetEnabled(false);
  Step(20);
  EXPECT_EQ(box->transform().Position().y, y);
  EXPECT_EQ(box->Get<BoxCollider>()->AttachedBody(), nullptr);
  // With the body disabled its collider stays in the world as a static one; there is no ground
  // here, so the ray can only hit the box.
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::Down(), 20));
  rb->SetEnabled(true);
  Step(5);
  EXPECT_LT(box->transform().Position().y, y);
  EXPECT_EQ(box->Get<BoxCollider>()->AttachedBody(), rb);
}

// Builds a small pile and pushes it; every position after a second of simulation.
std::vector<Vec3> RunPile() {
  // An engine of its own gives each run a fresh scene, so the second run does not start with the
  // first one's boxes.
  Engine e;
  testing::Ground(50);
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 12; ++i) {
    GameObject* b = GameObject::Create("B" + std::to_string(i));
    // Four layers of three, since i / 3 is integer division: box 11 starts at x 1.8, y 0.5 + 3 *
    // 1.01 = 3.53 and z 0.3.
    b->transform().SetPosition({(i % 3) * 0.9f, 0.5f + (i / 3) * 1.01f, (i % 2) * 0.3f});
    b->transform().SetLocalEuler({0, i * 7.0f, 0});
    b->Add<BoxCollider>();
    b->Add<Rigidbody>(1.0f + i);
    boxes.push_back(b);
  }
  boxes[0]->Get<Rigidbody>()->AddImpulse({30, 0, 5});
  e.RunSeconds(1.5f);
  std::vector<Vec3> out;
  for (GameObject* b : boxes) out.push_back(b->transform().Position());
  return out;
}

TEST(PhysicsDeterminism, IdenticalRunsGiveIdenticalPositions) {
  std::vector<Vec3> a = RunPile();
  std::vector<Vec3> b = RunPile();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace
}  // namespace ff::test
