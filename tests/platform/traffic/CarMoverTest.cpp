/*
 * Checks a car controller on simulated physics, from virtual input axes to wheel torques and the
 * motion that results. A small driver component reads the axes on each physics step and passes
 * them to Move, so most driving tests just set an axis and let the engine run. The clamping test
 * calls Move directly and reads the wheels at once. The axes are shared state and are reset around
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/CarBody.h"
#include "platform/traffic/CarMover.h"
#include "platform/traffic/InputAxes.h"
#include "tests/support/Ground.h"

namespace ff {
namespace {

// Drives its car from the virtual axes every physics step, as a traffic driver does.
class AxisDriver : public Component {
  FF_COMPONENT(AxisDriver)
 protected:
  void OnPhysicsStep() override {
    // One axis serves as both throttle and foot brake: Move ignores a negative throttle and a
    // positive foot brake, so the sign picks which of them acts.
    float v = InputAxes::Get(AxisNames::kVertical);
    gameObject().Get<CarMover>()->Move(v, v, 0, InputAxes::Get(AxisNames::kHorizontal));
  }
};

class CarMoverTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* car = nullptr;
  CarMover* mover = nullptr;

  void SetUp() override {
    InputAxes::Reset();
    car = testing::CarOnGround("Traffic");
    mover = car->Add<CarMover>();
    car->Add<AxisDriver>();
    // Gives the car a second of simulation with the axes at rest before a test starts to drive it.
    engine.RunSeconds(1);
  }
  void TearDown() override { InputAxes::Reset(); }
  // Finds a wheel by name, independently of the mover, which goes by position. The name must
  // exist, since the result of the lookup is used unchecked.
  WheelCollider* Wheel(const char* name) {
    return car->transform().ChildByName(name)->gameObject().Get<WheelCollider>();
  }
};

TEST_F(CarMoverTest, FindsItsWheelsByWhereTheySit) {
  EXPECT_EQ(mover->wheels.frontLeft.get(), Wheel("WheelFL"));
  EXPECT_EQ(mover->wheels.frontRight.get(), Wheel("WheelFR"));
  EXPECT_EQ(mover->wheels.rearLeft.get(), Wheel("WheelRL"));
  EXPECT_EQ(mover->wheels.rearRight.get(), Wheel("WheelRR"));
}

TEST_F(CarMoverTest, AxesDriveForwardThenBrakeThenReverse) {
  InputAxes::Set(AxisNames::kVertical, 1);
  engine.RunSeconds(4);
  EXPECT_GT(mover->ForwardSpeed(), 40.0f);
  EXPECT_LE(mover->ForwardSpeed(), mover->topSpeed + 1);

  // The car is still rolling forward, so full reverse has to brake first and keep the rear motor
  // off; reverse torque comes only later.
  InputAxes::Set(AxisNames::kVertical, -1);
  engine.RunFrames(2);  // at least one physics step
  EXPECT_GT(Wheel("WheelFL")->brakeTorque, 0);
  EXPECT_EQ(Wheel("WheelRL")->motorTorque, 0);
  engine.RunSeconds(6);
  // Six seconds are enough to stop and gather speed backwards, and by then the brake must be
  // released.
  EXPECT_LT(mover->ForwardSpeed(), -5.0f);
  EXPECT_EQ(Wheel("WheelFL")->brakeTorque, 0);
  EXPECT_LT(Wheel("WheelRL")->motorTorque, 0);
}

TEST_F(CarMoverTest, MoveClampsItsInputs) {
  struct Case {
    float accel, foot, hand, steer;
    float motor, brake, rearBrake, angle;
  };
  // Full values for rear motor torque, hand brake torque and steering angle. Half inputs give 450
  // and 15, while an acceleration of 4 and a steer of -3 are clamped to 900 and -30. NaN has to
  // count as 0, because it would slip through a plain comparison.
  const float m = 900, h = 5000, a = 30;
  const Case cases[] = {
      {0.5f, 0, 0, 0.5f, 0.5f * m, 0, 0, 0.5f * a},
      {4, 0, 0, -3, m, 0, 0, -a},
      {-1, 0, 0, 0, 0, 0, 0, 0},  // negative acceleration does nothing
      {0, 1, 0, 0, 0, 0, 0, 0},   // positive foot brake does nothing
      {1, 0, 2, 0, 0, 0, h, 0},   // the hand brake cuts the rear motor
      {NAN, NAN, NAN, NAN, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.accel << " " << c.foot << " " << c.hand << " " << c.steer);
    // No frame runs between this call and the checks, so AxisDriver can't overwrite the values
    // with those of the axes.
    mover->Move(c.accel, c.foot, c.hand, c.steer);
    EXPECT_FLOAT_EQ(Wheel("WheelRL")->motorTorque, c.motor);
    EXPECT_FLOAT_EQ(Wheel("WheelRR")->motorTorque, c.motor);
    // Only the rear wheels are driven and only the front wheels steer.
    EXPECT_EQ(Wheel("WheelFL")->motorTorque, 0);
    EXPECT_FLOAT_EQ(Wheel("WheelFL")->brakeTorque, c.brake);
    EXPECT_FLOAT_EQ(Wheel("WheelRL")->brakeTorque, c.rearBrake);
    EXPECT_FLOAT_EQ(Wheel("WheelFL")->steerAngle, c.angle);
    EXPECT_FLOAT_EQ(Wheel("WheelFR")->steerAngle, c.angle);
    EXPECT_EQ(Wheel("WheelRL")->steerAngle, 0);
  }
}

TEST_F(CarMoverTest, SteeringAxisTurnsTheCar) {
  InputAxes::Set(AxisNames::kVertical, 0.7f);
  InputAxes::Set(AxisNames::kHorizontal, -1);
  engine.RunSeconds(4);
  // Steering of -1 must carry the car towards negative x.
  EXPECT_LT(car->transform().Position().x, -3.0f);
  // Up stays within about 18 degrees of vertical, so the car turned without tipping over.
  EXPECT_GT(car->transform().Up().y, 0.95f);
}

TEST_F(CarMoverTest, CarMissingAWheelIgnoresMove) {
  GameObject* cart = CarBody::Build("Cart");
  // Placed 20 units to the side to stay clear of the fixture's own car.
  cart->transform().SetPosition({20, 0.2f, 0});
  // The wheel is destroyed before the mover is added, so the mover meets a car with three wheels
  // from the start.
  engine.Destroy(&cart->transform().ChildByName("WheelRR")->gameObject());
  CarMover* m = cart->Add<CarMover>();
  engine.RunSeconds(1);
  for (int i = 0; i < 120; ++i) {
    // Throttle, hand brake and steering are all non-zero for 120 frames, or two seconds, so a
    // value that got through would show on one of the wheels left.
    m->Move(1, 0, 0.5f, 1);
    engine.Frame(1.0f / 60);
  }
  EXPECT_FALSE(m->wheels.Complete());
  for (const char* name : {"WheelFL", "WheelFR", "WheelRL"}) {
    WheelCollider* w = cart->transform().ChildByName(name)->gameObject().Get<WheelCollider>();
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->motorTorque, 0) << name;
    EXPECT_EQ(w->brakeTorque, 0) << name;
    EXPECT_EQ(w->steerAngle, 0) << name;
  }
}

}  // namespace
}  // namespace ff
