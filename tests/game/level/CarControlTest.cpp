/*
 * Checks the path from the input axes to the wheels of a simulated car. The tests write axis
 * values, let the engine run and then read the torques, steer angles and brakes on the wheel
 * colliders. The axes are global state, so the fixture clears them before the car is built and
 * again after the test, which keeps one test's throttle out of the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "game/level/CarControl.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/CarBody.h"
#include "platform/traffic/CarMover.h"
#include "platform/traffic/InputAxes.h"
#include "tests/support/Ground.h"

namespace ff {
namespace {

class CarControlTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* car = nullptr;
  CarMover* mover = nullptr;

  void SetUp() override {
    InputAxes::Reset();
    car = testing::CarOnGround("Traffic", 2000);
    mover = car->Add<CarMover>();
    car->Add<CarControl>();
    engine.RunSeconds(0.5f);  // settle on the suspension
  }
  void TearDown() override { InputAxes::Reset(); }
  WheelCollider* Wheel(const char* name) {
    return car->transform().ChildByName(name)->gameObject().Get<WheelCollider>();
  }
};

TEST_F(CarControlTest, AxesReachTheWheelsEveryStep) {
  struct Case {
    const char* name;
    float vertical, horizontal;
    float rearMotor, steer;
  };
  // Standing still: the vertical axis is both the acceleration and the foot brake, so -1 backs the car up.
  const Case cases[] = {
      {"idle", 0, 0, 0, 0},
      {"full ahead, half right", 1, 0.5f, 1, 0.5f},
      {"half ahead, full left", 0.5f, -1, 0.5f, -1},
      {"back up from standstill", -1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputAxes::Set(AxisNames::kVertical, c.vertical);
    InputAxes::Set(AxisNames::kHorizontal, c.horizontal);
    // A frame of 1/60 s need not contain a physics step, so frames run until the step counter
    // moves; reading the wheels earlier could show the previous case's values.
    long long s = engine.PhysicsStepCount();
    while (engine.PhysicsStepCount() == s) engine.Frame(1.0f / 60.0f);
    // Ahead and reverse have separate limits: 0.5 expects half of maxMotorTorque, while -1 expects
    // the full maxReverseTorque with a negative sign.
    float torque =
        c.rearMotor >= 0 ? c.rearMotor * mover->maxMotorTorque : c.rearMotor * mover->maxReverseTorque;
    EXPECT_FLOAT_EQ(Wheel("WheelRL")->motorTorque, torque);
    EXPECT_FLOAT_EQ(Wheel("WheelRR")->motorTorque, torque);
    EXPECT_FLOAT_EQ(Wheel("WheelFL")->steerAngle, c.steer * mover->maxSteerAngle);
    EXPECT_FLOAT_EQ(Wheel("WheelFR")->steerAngle, c.steer * mover->maxSteerAngle);
    EXPECT_FLOAT_EQ(Wheel("WheelRL")->brakeTorque, 0);  // no hand brake, no foot brake at a standstill
  }
}

TEST_F(CarControlTest, DrivesForwardThenBrakesOnTheSameAxis) {
  InputAxes::Set(AxisNames::kVertical, 1);
  engine.RunSeconds(3);
  EXPECT_GT(mover->ForwardSpeed(), 20.0f);
  InputAxes::Set(AxisNames::kVertical, -1);
  // The car is still rolling forward after two frames, so -1 must act as the foot brake here and
  // not as reverse, unlike at a standstill.
  engine.RunFrames(2);
  EXPECT_GT(Wheel("WheelFL")->brakeTorque, 0);
  EXPECT_EQ(Wheel("WheelRL")->motorTorque, 0);
}

TEST_F(CarControlTest, CarWithoutAMoverIsReportedAndIgnored) {
  LogCapture log;
  // No CarMover is added, so the control has nothing to pass its input to and must get through
  // these frames with a null mover.
  GameObject* bare = GameObject::Create("Bare");
  auto* control = bare->Add<CarControl>();
  InputAxes::Set(AxisNames::kVertical, 1);
  engine.RunFrames(3);
  EXPECT_EQ(control->Mover(), nullptr);
  EXPECT_TRUE(log.Contains("has no car mover"));
}

}  // namespace
}  // namespace ff
