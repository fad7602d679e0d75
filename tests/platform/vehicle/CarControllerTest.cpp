/*
 * Drives a simulated car through the shared input axes and checks its speed, position, steering
 * and contacts. The fixture clears the axes, puts a car on the ground and lets it settle before a
 * test starts. Tests then set axes, run the engine and read the controller. An axis keeps its
 * value until it is set again, so input stays held across later calls. Tests that need several
 * independent runs build a local engine and a new car for each.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/CarBody.h"
#include "platform/traffic/InputAxes.h"
#include "platform/vehicle/CarController.h"
#include "tests/support/Ground.h"

namespace ff {
namespace {

// Counts what the car's root hears from the physics.
class Hits : public Component {
  FF_COMPONENT(Hits)
 public:
  // Stored as copies, so the contacts can be examined after the callback has returned.
  std::vector<Collision> began;
  int stays = 0, exits = 0;

 protected:
  void OnCollisionBegan(const Collision& c) override { began.push_back(c); }
  void OnTriggerStays(Collider&) override { ++stays; }
  void OnTriggerExited(Collider&) override { ++exits; }
};

class CarControllerTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* car = nullptr;
  CarController* controller = nullptr;

  void SetUp() override {
    // Must come before the settling time below, or an axis left held elsewhere would drive the car
    // away during it.
    InputAxes::Reset();
    car = testing::CarOnGround("Taxi");
    car->SetTag("Player");
    controller = car->Add<CarController>();
    engine.RunSeconds(1.5f);  // settle on the suspension
  }
  void TearDown() override { InputAxes::Reset(); }

  // The axes stay as set after the return, so a following UntilStopped or RunSeconds still runs
  // with this input.
  void Hold(float vertical, float horizontal, float seconds) {
    InputAxes::Set(AxisNames::kVertical, vertical);
    InputAxes::Set(AxisNames::kHorizontal, horizontal);
    engine.RunSeconds(seconds);
  }
  // Runs until the car stands still or the time is up; returns the seconds taken.
  float UntilStopped(float limit) {
    float t = 0;
    // The speed is tested before the first frame, so a car already at rest gives 0. A result
    // around limit means that it did not stop in time.
    while (t < limit && controller->Speed() > 0.2f) {
      engine.Frame(1.0f / 60);
      t += 1.0f / 60;
    }
    return t;
  }
};

TEST_F(CarControllerTest, SettlingCarReadsAsStandingStill) {
  // Every step of a car bouncing on its springs, from the drop onward.
  GameObject* other = CarBody::Build("Dropped");
  // Ten units to the side keeps it clear of the fixture's car, which has settled at the origin.
  other->transform().SetPosition({10, 0.6f, 0});
  CarController* c = other->Add<CarController>();
  engine.RunSeconds(0.7f);
  float worst = 0;
  for (int i = 0; i < 120; ++i) {
    // A frame of exactly one physics step lets the speed be read after each step, so no short peak
    // can fall between two samples.
    engine.Frame(Time::FixedStep);
    worst = std::max(worst, c->Speed());
  }
  EXPECT_LE(worst, 0.2f);
  EXPECT_LE(controller->Speed(), 0.2f);
}

TEST_F(CarControllerTest, AcceleratesBrakesAndComesToRest) {
  Hold(1, 0, 4);
  float fast = controller->Speed();
  EXPECT_GT(fast, 50.0f);
  // Speed has no direction. A forward speed close to it shows that the car moves along its nose
  // and is not sliding sideways.
  EXPECT_NEAR(controller->ForwardSpeed(), fast, 1.0f);
  EXPECT_GT(car->transform().Position().z, 30.0f);
  EXPECT_NEAR(car->transform().Position().x, 0, 1.0f);

  InputAxes::Set(AxisNames::kVertical, -1);
  float t = UntilStopped(6);
  EXPECT_LT(t, 4.0f);
  EXPECT_LE(controller->Speed(), 0.2f);
  // Released at rest, it stays at rest.
  InputAxes::Set(AxisNames::kVertical, 0);
  engine.RunSeconds(1);
  EXPECT_LE(controller->Speed(), 0.2f);
}

TEST_F(CarControllerTest, TopSpeedIsNearTheTuning) {
  Hold(1, 0, 25);
  EXPECT_GT(controller->Speed(), 110.0f);
  EXPECT_LE(controller->Speed(), 121.0f);
}

TEST_F(CarControllerTest, BrakeInputAtStandstillReverses) {
  Hold(-1, 0, 4);
  EXPECT_LT(controller->ForwardSpeed(), -10.0f);
  EXPECT_GE(controller->ForwardSpeed(), -31.0f);
  EXPECT_LT(car->transform().Position().z, -3.0f);
  // Throttle while rolling back brakes first, then drives forward.
  float back = controller->ForwardSpeed();
  InputAxes::Set(AxisNames::kVertical, 1);
  engine.RunSeconds(0.3f);
  // Backward speeds are negative, so braking raises the value: a car at -20 must be above -12
  // after 0.3 seconds.
  EXPECT_GT(controller->ForwardSpeed(), back + 8.0f);
  engine.RunSeconds(2.0f);
  EXPECT_GT(controller->ForwardSpeed(), 5.0f);
}

TEST_F(CarControllerTest, HeldBrakeStopsAndHoldsBeforeReversing) {
  struct Case {
    const char* name;
    float throttle, seconds;  // the run-up
  };
  // The two run-ups come to rest at different times after the brake is pressed, so a delay counted
  // from the press and not from standstill would show up.
  const Case cases[] = {{"fast", 1, 4}, {"slow", 0.4f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold(c.throttle, 0, c.seconds);
    ASSERT_GT(controller->ForwardSpeed(), 10.0f);
    InputAxes::Set(AxisNames::kVertical, -1);
    float stoodStill = 0, firstReverse = -1;
    // Looks for the first frame of reversing, for at most 480 frames or 8 seconds, and remembers
    // the longest standing time seen before it. If the car never reverses, firstReverse stays at
    // -1.
    for (int i = 0; i < 60 * 8 && firstReverse < 0; ++i) {
      engine.Frame(1.0f / 60);
      if (controller->IsReversing() || controller->ForwardSpeed() < -CarController::kStandingSpeed)
        firstReverse = float(i);
      else
        stoodStill = std::max(stoodStill, controller->StandingTime());
    }
    ASSERT_GE(firstReverse, 0) << "the held brake never reversed";
    // Before the first backwards motion the car had stood still for the whole delay (frames are read
    // between physics steps, so up to one step of it may fall after the last frame looked at).
    EXPECT_GE(stoodStill + Time::FixedStep, controller->Tuning().reverseDelay);
    Hold(-1, 0, 2);
    EXPECT_LT(controller->ForwardSpeed(), -5.0f);
    // Throttle to get going forwards again for the next case.
    Hold(1, 0, 2.5f);
  }
}

TEST_F(CarControllerTest, ReverseInputBacksUpAtOnceButBrakesAForwardCar) {
  InputAxes::Set(AxisNames::kReverse, 1);
  engine.RunSeconds(0.5f);
  EXPECT_TRUE(controller->IsReversing());
  EXPECT_LT(controller->ForwardSpeed(), -1.0f);
  InputAxes::Set(AxisNames::kReverse, 0);

  Hold(1, 0, 3);
  InputAxes::Set(AxisNames::kVertical, 0);
  InputAxes::Set(AxisNames::kReverse, 1);
  // One frame after the press the car is still fast, so the reverse axis has to act as a brake and
  // must not engage reverse yet.
  engine.Frame(1.0f / 60);
  EXPECT_FALSE(controller->IsReversing());
  EXPECT_LT(UntilStopped(6), 5.0f);
  // The axis is still held, so the same press that stopped the car now backs it up.
  engine.RunSeconds(1);
  EXPECT_LT(controller->ForwardSpeed(), -1.0f);
}

TEST_F(CarControllerTest, AssistBrakeStopsACoastingCarOnlyWithoutInput) {
  // Seconds from 40 km/h, coasting, to a stop; the assist stops it within a few seconds, coasting does not.
  auto coast = [&](float assist, float throttle) {
    // The assist is off for the run-up, so that it plays no part before the measurement starts at
    // about 40 km/h.
    controller->assistBrake = 0;
    while (controller->Speed() < 40) engine.Frame(1.0f / 60), InputAxes::Set(AxisNames::kVertical, 1);
    controller->assistBrake = assist;
    InputAxes::Set(AxisNames::kVertical, throttle);
    engine.RunSeconds(2);
    // What the comparisons below use is the speed left after two seconds.
    return controller->Speed();
  };
  float coasting = coast(0, 0);
  float assisted = coast(0.3f, 0);
  // Runs last because it ends above 40 km/h, and the run-up only speeds the car up; it could not
  // bring a faster car back to the common starting speed.
  float driven = coast(0.3f, 0.5f);
  EXPECT_GT(coasting, 30.0f);
  EXPECT_LT(assisted, coasting - 10);
  EXPECT_GT(driven, 40.0f);  // the driver's throttle overrides the assist
  controller->assistBrake = 0.3f;
  InputAxes::Set(AxisNames::kVertical, 0);
  EXPECT_LT(UntilStopped(10), 8.0f);
}

TEST_F(CarControllerTest, ControlFlagOffIgnoresTheDriverAndStopsTheCar) {
  Hold(1, 0, 3);
  ASSERT_GT(controller->Speed(), 40.0f);
  // The throttle axis is still at 1 from Hold. Stopping therefore shows that the input is ignored,
  // and the car pulls away again below with no new input.
  controller->canControl = false;
  float t = UntilStopped(6);
  EXPECT_LT(t, 4.0f);
  engine.RunSeconds(2);
  EXPECT_LE(controller->Speed(), 0.2f);
  EXPECT_EQ(controller->SteerAngle(), 0);
  controller->canControl = true;
  engine.RunSeconds(1);
  EXPECT_GT(controller->Speed(), 5.0f);
}

TEST_F(CarControllerTest, SteeringTurnsAndSensitivityScalesIt) {
  struct Case {
    float sensitivity, horizontal;
    int direction;  // sign of the sideways travel
  };
  // The last case steers fully at zero sensitivity, so the car has to go straight.
  const Case cases[] = {{1, 1, 1}, {1, -1, -1}, {0, 1, 0}};
  float turned[3] = {};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    // A new engine, cleared axes and a new car give all three runs the same start, which the
    // comparison of left and right after the loop relies on.
    Engine e;
    InputAxes::Reset();
    GameObject* taxi = testing::CarOnGround("Taxi");
    CarController* cc = taxi->Add<CarController>();
    cc->SetSteeringSensitivity(c.sensitivity);
    e.RunSeconds(1);
    InputAxes::Set(AxisNames::kVertical, 0.6f);
    InputAxes::Set(AxisNames::kHorizontal, c.horizontal);
    e.RunSeconds(3);
    float x = taxi->transform().Position().x;
    turned[i] = x;
    if (c.direction == 0)
      EXPECT_NEAR(x, 0, 0.5f);
    else
      EXPECT_GT(x * c.direction, 3.0f);
    // Up().y is the cosine of the tilt, so 0.95 allows a lean of about 18 degrees.
    EXPECT_GT(taxi->transform().Up().y, 0.95f);
  }
  EXPECT_NEAR(turned[0], -turned[1], 1.5f);
  engine.Frame(1.0f / 60);  // the fixture's engine is current again
}

TEST_F(CarControllerTest, HandbrakeLocksTheRearWheels) {
  Hold(1, 0, 3);
  InputAxes::Set(AxisNames::kVertical, 0);
  InputAxes::Set(AxisNames::kHandbrake, 1);
  // Two frames are enough for the wheel to lock while the car is still moving fast, which is when
  // it skids.
  engine.RunFrames(2);
  EXPECT_TRUE(car->transform().ChildByName("WheelRL")->gameObject().Get<WheelCollider>()->IsSkidding());
  UntilStopped(8);
  EXPECT_LE(controller->Speed(), 0.2f);
}

TEST_F(CarControllerTest, HittingABoxReportsTheContactPoint) {
  GameObject* box = GameObject::Create("Crate");
  box->SetTag("Obstacle");
  // Half of the 1.5 box is 0.75, so it stands on the ground and its near face is at z = 25 - 0.75
  // = 24.25, where the contact is expected.
  box->transform().SetPosition({0, 0.75f, 25});
  box->Add<BoxCollider>(Vec3{1.5f, 1.5f, 1.5f});
  Rigidbody* rb = box->Add<Rigidbody>(50.0f);
  // A kinematic body is not pushed away by the impact, so the face stays where it was placed.
  rb->SetKinematic(true);
  Hits* hits = car->Add<Hits>();
  Hold(1, 0, 4);

  const Collision* crash = nullptr;
  // Keeps the last hit on the crate. The pointer into the vector stays valid because no further
  // frame runs that could add to it.
  for (auto& c : hits->began)
    if (c.otherObject == box) crash = &c;
  ASSERT_NE(crash, nullptr);
  EXPECT_EQ(crash->otherBody, rb);
  ASSERT_FALSE(crash->contacts.empty());
  EXPECT_NEAR(crash->contacts[0].point.z, 24.25f, 0.3f);
  EXPECT_GT(crash->contacts[0].point.y, 0.0f);
}

TEST_F(CarControllerTest, StandingInATriggerStaysEveryStepThenExits) {
  GameObject* zone = GameObject::Create("Zone");
  // With a depth of 8 the zone covers z = 11 to 19. The car is stopped between 11.5 and 18.5,
  // inside both edges.
  zone->transform().SetPosition({0, 1, 15});
  zone->Add<BoxCollider>(Vec3{6, 2, 8})->SetTrigger(true);
  Hits* hits = car->Add<Hits>();
  InputAxes::Set(AxisNames::kVertical, 0.5f);
  for (int i = 0; i < 600 && car->transform().Position().z < 12; ++i) engine.Frame(1.0f / 60);
  InputAxes::Set(AxisNames::kVertical, 0);
  controller->canControl = false;
  UntilStopped(6);
  ASSERT_GT(car->transform().Position().z, 11.5f);
  ASSERT_LT(car->transform().Position().z, 18.5f);
  int before = hits->stays;
  // Counting the engine's own steps avoids assuming how many of them fit into one second.
  long long steps = engine.PhysicsStepCount();
  engine.RunSeconds(1);
  // The body's box is the only part of the car that touches the zone.
  EXPECT_EQ(hits->stays - before, engine.PhysicsStepCount() - steps);
  EXPECT_EQ(hits->exits, 0);
  controller->canControl = true;
  Hold(1, 0, 3);
  EXPECT_EQ(hits->exits, 1);
}

// Drives a fresh car through a fixed sequence of inputs and returns where it ends.
Vec3 DriveCourse() {
  Engine e;
  InputAxes::Reset();
  GameObject* taxi = testing::CarOnGround("Taxi");
  taxi->Add<CarController>();
  // Each row holds the vertical axis, the horizontal axis and the seconds to hold them.
  const float inputs[][3] = {{1, 0, 2}, {1, 0.7f, 1.5f}, {-1, -0.4f, 1}, {0.5f, -1, 2}};
  for (auto& in : inputs) {
    InputAxes::Set(AxisNames::kVertical, in[0]);
    InputAxes::Set(AxisNames::kHorizontal, in[1]);
    e.RunSeconds(in[2]);
  }
  InputAxes::Reset();
  return taxi->transform().Position();
}

TEST(CarDeterminism, SameInputsGiveTheSamePath) {
  Vec3 a = DriveCourse();
  Vec3 b = DriveCourse();
  // Exact equality is intended: any difference in the order or size of the steps would show in the
  // last digits.
  EXPECT_EQ(a, b);
  // Rules out a match between two cars that never drove.
  EXPECT_GT(a.Length(), 10.0f);
}

TEST_F(CarControllerTest, CarWithoutWheelsWarnsOnceAndDoesNothing) {
  // Started before the controller is added, so a warning given at that point is captured too.
  LogCapture log;
  GameObject* cart = GameObject::Create("Cart");
  // Gravity would make the cart fall and gain speed. Without it, a speed of 0 means that the
  // throttle did nothing.
  cart->Add<Rigidbody>(100.0f)->SetUseGravity(false);
  CarController* c = cart->Add<CarController>();
  InputAxes::Set(AxisNames::kVertical, 1);
  engine.RunSeconds(1);
  EXPECT_EQ(c->Speed(), 0);
  int warnings = 0;
  for (auto& l : log.Lines())
    warnings += l.find("needs a Rigidbody and four WheelColliders") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace ff
