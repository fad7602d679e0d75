/*
 * Drives a four-wheeled car through the simulation and checks suspension, motor, brakes, steering
 * and skidding from its motion. SetUp builds the car slightly above its resting height, so the
 * driving tests first run a second to let it settle. Drive then sets torques and steering, which
 * stay in force until they are changed, and the checks read the body, the transform or the wheels
 * after more time has passed.
 */
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace ff::test {
namespace {

// A 1000 kg box car with four wheels at its corners, standing on flat ground.
class WheelTest : public PhysicsTest {
 protected:
  GameObject* car = nullptr;
  Rigidbody* rb = nullptr;
  WheelCollider *fl = nullptr, *fr = nullptr, *rl = nullptr, *rr = nullptr;

  void SetUp() override {
    Ground(2000);
    car = GameObject::Create("Car");
    // Hubs start at y = 0.6 + 0.3 = 0.9, so the car drops onto its suspension when time starts.
    car->transform().SetPosition({0, 0.6f, 0});
    rb = car->Add<Rigidbody>(1000.0f);
    rb->SetCenterOfMass({0, 0.3f, 0});
    GameObject* body = GameObject::Create("Body", &car->transform());
    // The box spans 0.1 to 0.9 above the car's origin, and the centre of mass set above lies low
    // inside it.
    body->transform().SetLocalPosition({0, 0.5f, 0});
    body->Add<BoxCollider>(Vec3{1.8f, 0.8f, 4.0f});
    auto wheel = [&](const char* name, float x, float z) {
      GameObject* w = GameObject::Create(name, &car->transform());
      w->transform().SetLocalPosition({x, 0.3f, z});
      return w->Add<WheelCollider>();
    };
    fl = wheel("FL", -0.8f, 1.4f);
    fr = wheel("FR", 0.8f, 1.4f);
    rl = wheel("RL", -0.8f, -1.4f);
    rr = wheel("RR", 0.8f, -1.4f);
  }
  // Brakes act on four wheels, the motor on the rear pair and steering on the front pair. Each
  // call replaces the previous values, so Drive(0, 0, 0) lets the car coast.
  void Drive(float motor, float brake, float steer) {
    for (WheelCollider* w : {fl, fr, rl, rr}) w->brakeTorque = brake;
    rl->motorTorque = rr->motorTorque = motor;
    fl->steerAngle = fr->steerAngle = steer;
  }
  // Leaves out vertical speed, so suspension movement does not count; 3.6 turns m/s into km/h.
  float HorizontalKmh() const {
    Vec3 v = rb->Velocity();
    return std::sqrt(v.x * v.x + v.z * v.z) * 3.6f;
  }
};

TEST_F(WheelTest, CarSettlesOnItsSuspensionAndStaysPut) {
  engine.RunSeconds(3);
  for (WheelCollider* w : {fl, fr, rl, rr}) {
    EXPECT_TRUE(w->IsGrounded());
    // Each wheel carries about a quarter of the weight: 1000 * 9.81 / 4 = 2452.5 N.
    EXPECT_NEAR(w->SuspensionForce(), 1000 * 9.81f / 4, 300);
  }
  EXPECT_LE(HorizontalKmh(), 0.2f);
  EXPECT_NEAR(car->transform().Position().x, 0, 0.01f);
  EXPECT_NEAR(car->transform().Position().z, 0, 0.01f);
  // The hub sits on the ground, one radius up.
  Vec3 hub;
  Quat turn;
  fl->GetWorldPose(hub, turn);
  EXPECT_NEAR(hub.y, fl->radius, 0.03f);
}

TEST_F(WheelTest, MotorDrivesBrakesStopTheCar) {
  engine.RunSeconds(1);
  Drive(1200, 0, 0);
  engine.RunSeconds(4);
  float fast = Vec3::Dot(rb->Velocity(), car->transform().Forward()) * 3.6f;
  EXPECT_GT(fast, 40.0f);
  EXPECT_GT(car->transform().Position().z, 15.0f);
  EXPECT_NEAR(car->transform().Position().x, 0, 0.5f);

  Drive(0, 3000, 0);
  engine.RunSeconds(4);
  EXPECT_LE(HorizontalKmh(), 0.2f);
  // Measured again a second later, because a braked car must hold its place and not creep.
  float z = car->transform().Position().z;
  engine.RunSeconds(1);
  EXPECT_NEAR(car->transform().Position().z, z, 0.01f);
}

TEST_F(WheelTest, CoastingCarSlowsDownByRollingResistance) {
  engine.RunSeconds(1);
  Drive(1200, 0, 0);
  engine.RunSeconds(2);
  float before = HorizontalKmh();
  Drive(0, 0, 0);
  engine.RunSeconds(2);
  float after = HorizontalKmh();
  EXPECT_LT(after, before);
  // The lower bound tells gentle rolling resistance from braking: two seconds of coasting may not
  // take half the speed.
  EXPECT_GT(after, before * 0.5f);
}

TEST_F(WheelTest, SteeringTurnsTheCarAndTheVisibleWheel) {
  engine.RunSeconds(1);
  Drive(800, 0, 0);
  engine.RunSeconds(2);
  Drive(300, 0, 25);
  engine.RunSeconds(2);
  // Positive steering turns toward +x.
  EXPECT_GT(car->transform().Position().x, 2.0f);
  float yaw = car->transform().Euler().y;
  EXPECT_GT(yaw, 20.0f);
  EXPECT_LT(yaw, 180.0f);
  // An up axis with y above 0.95 leans less than about 18 degrees.
  EXPECT_LT(std::fabs(car->transform().Up().y - 1), 0.05f);  // still upright

  Vec3 hub;
  Quat turn;
  fl->GetWorldPose(hub, turn);
  Vec3 wheelForward = turn * Vec3::Forward();
  Vec3 carForward = car->transform().Forward();
  // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN; the
  // clamp prevents that.
  float angle = std::acos(std::clamp(Vec3::Dot(Vec3{wheelForward.x, 0, wheelForward.z}.Normalized(),
                                               Vec3{carForward.x, 0, carForward.z}.Normalized()),
                                     -1.0f, 1.0f)) *
                Mathf::Rad2Deg;
  // The rolling spin tilts the forward axis too; compare the heading only.
  EXPECT_NEAR(angle, 25, 2.0f);
}

TEST_F(WheelTest, LockedWheelsAtSpeedSkid) {
  engine.RunSeconds(1);
  Drive(1500, 0, 0);
  engine.RunSeconds(4);
  // Set directly because Drive would brake the front wheels too. They keep rolling freely and
  // serve as the comparison after a single step.
  rl->brakeTorque = rr->brakeTorque = 20000;
  rl->motorTorque = rr->motorTorque = 0;
  Step();
  EXPECT_TRUE(rl->IsSkidding());
  EXPECT_FALSE(fl->IsSkidding());
}

// With no Rigidbody on the object there is nothing to attach to, so the wheel stays ungrounded and
// its pose gives the object's own position.
TEST_F(WheelTest, WheelWithoutBodyReportsItsOwnPose) {
  GameObject* loose = GameObject::Create("Loose");
  loose->transform().SetPosition({5, 1, 5});
  WheelCollider* w = loose->Add<WheelCollider>();
  w->steerAngle = 10;
  Step(3);
  EXPECT_EQ(w->AttachedBody(), nullptr);
  EXPECT_FALSE(w->IsGrounded());
  Vec3 p;
  Quat q;
  w->GetWorldPose(p, q);
  EXPECT_EQ(p, Vec3(5, 1, 5));
}

// The car has settled on its wheels before it turns kinematic. From then on motor torque must not
// move it at all, hence the exact comparison, and its wheels stop reporting ground contact.
TEST_F(WheelTest, KinematicCarIgnoresItsWheels) {
  engine.RunSeconds(1);
  rb->SetKinematic(true);
  Drive(2000, 0, 0);
  Vec3 p = car->transform().Position();
  engine.RunSeconds(1);
  EXPECT_EQ(car->transform().Position(), p);
  EXPECT_FALSE(rl->IsGrounded());
}

}  // namespace
}  // namespace ff::test
