/*
 * Runs the taxi's passenger cycle in a small scene: boarding, the timed ride, the drop-off,
 * crashes with obstacles and the trophy level. A test fills in the plan, calls Load, which builds
 * the level from it, and then moves the taxi or calls its controller, waiting with RunUntil for
 * the state it needs. Passengers must be aboard before ride timers or deliveries can be checked.
 * Random choices are covered by repeating over seeds or by accepting a range.
 */
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleEmitter.h"
#include "game/core/AnimatorParameters.h"
#include "game/core/GameTags.h"
#include "game/core/GlobalData.h"
#include "platform/camera_shake/CameraShake.h"
#include "tests/game/level/TaxiScene.h"

namespace ff::test {
namespace {

// Three passengers 40 m apart on the x = 0 line, three zones far away on the x = 120 line.
LevelPlan ThreeAlongALine() {
  LevelPlan s;
  s.passengers = {Vec3(0, 0, 0), Vec3(0, 0, 40), Vec3(0, 0, 80)};
  s.zones = {Vec3(120, 0, 0), Vec3(120, 0, 40), Vec3(120, 0, 80)};
  s.start = Vec3(60, 0.3f, -60);
  return s;
}

// Finds the seat by comparing the passenger's parent with the sit points. -1 means the passenger
// hangs on something else, for example while still walking.
int SeatOf(const TaxiScene& /*scene*/, PlayerController& taxi, PassengerController* p) {
  Transform* parent = p->passengerAnim->transform().Parent();
  for (size_t i = 0; i < taxi.p_SitPoints.size(); ++i)
    if (taxi.p_SitPoints[i].get() == parent) return static_cast<int>(i);
  return -1;
}

// The float speed reading that is exactly `kmh` (or the largest one below it) for a car moving along +z.
float VelocityReading(float kmh) {
  // Dividing by 3.6 and multiplying back can round to slightly above kmh. The loop then steps down
  // one float at a time, so that a reading meant to be 80 does not count as faster than 80.
  float v = kmh / 3.6f;
  while (std::sqrt(v * v) * 3.6f > kmh) v = std::nextafter(v, 0.0f);
  return v;
}

class Boarding : public TaxiScene {};

TEST_F(Boarding, SeatsFollowTheDoorsOfTheNewcomers) {
  struct Case {
    const char* name;
    float lateral[3];  // taxi offset from each passenger: +3 puts the passenger on the taxi's left
    int doors[3];
    int finalSeats[3];
  };
  // Door 0 is the left and 1 the right. The last to board ends in the seat numbered like their
  // door, and earlier riders fill the others. In the mixed row the third takes seat 0, the second
  // keeps seat 1 and the first ends in seat 2.
  const Case cases[] = {
      {"left, left, left", {3, 3, 3}, {0, 0, 0}, {1, 2, 0}},
      {"left, right, left", {3, -3, 3}, {0, 1, 0}, {2, 1, 0}},
      {"right, right, right", {-3, -3, -3}, {1, 1, 1}, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan = ThreeAlongALine();
    Load();
    auto ps = Passengers();
    ASSERT_EQ(ps.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      // The taxi is put beside the passenger rather than driven there, so the sign of the offset
      // alone decides the side.
      Teleport(ps[i]->transform().Position() + Vec3(c.lateral[i], 0, 0));
      ASSERT_TRUE(RunUntil([&] { return Taxi().PassengerContact(); }, 5))
          << "passenger " << i << " not picked up";
      EXPECT_EQ(Taxi().EnterPointIndex(), c.doors[i]);
      EXPECT_EQ(Taxi().camMoveIndex, c.doors[i]);
      // The count and the cleared contact together mark the end of boarding; moving the taxi on
      // earlier would disturb a passenger who is still getting in.
      ASSERT_TRUE(
          RunUntil([&] { return Taxi().passengersInTaxi == i + 1 && !Taxi().PassengerContact(); }, 20));
      EXPECT_TRUE(Car().canControl);
    }
    PlayerController& taxi = Taxi();
    ASSERT_EQ(taxi.currentPassengers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      PassengerController* p = taxi.currentPassengers[i];
      EXPECT_EQ(SeatOf(*this, taxi, p), c.finalSeats[i]) << "passenger " << i;
      // Close to zero relative to the seat means the passenger has reached it, not merely been
      // attached to it.
      EXPECT_LT(p->passengerAnim->transform().LocalPosition().Length(), 0.05f);
    }
    // The last one seated starts the first delivery.
    EXPECT_TRUE(taxi.taxiOccupied);
    EXPECT_TRUE(taxi.currentPassengers[0]->TimerIsRunning());
    EXPECT_TRUE(taxi.currentPassengers[0]->p_DropLocation->gameObject().IsActiveSelf());
  }
}

TEST_F(Boarding, OnTheCentreLineDoorAndCameraSideAreDrawnIndependently) {
  plan.passengers = {Vec3(0, 0, 30)};
  plan.zones = {Vec3(120, 0, 0)};
  plan.start = Vec3(0, 0.3f, 0);
  Load();
  PlayerController& taxi = Taxi();
  Transform& body = Passengers()[0]->passengerAnim->transform();
  bool door[2] = {}, cam[2] = {}, differ = false;
  // The body stands straight ahead of the taxi, so its position favours neither side and both
  // choices are left to chance. Forty seeds are enough to see each value of both.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    // Taxi and body are put back for each seed, since an earlier contact may have moved either.
    taxi.transform().SetPositionAndRotation(Vec3(0, 0.3f, 0), Quat::Identity());
    body.SetPosition(Vec3(0, 0, 5));
    Random::Seed(seed);
    taxi.PassengerContacted(true, &body);
    door[taxi.EnterPointIndex()] = cam[taxi.camMoveIndex] = true;
    // One differing seed is enough to show that the two sides do not share a single draw.
    differ |= taxi.EnterPointIndex() != taxi.camMoveIndex;
  }
  EXPECT_TRUE(door[0] && door[1]);
  EXPECT_TRUE(cam[0] && cam[1]);
  EXPECT_TRUE(differ);
}

TEST_F(Boarding, ATaxiDrivingPastIsNoticedButPicksNobodyUp) {
  plan.passengers = {Vec3(0, 0, 40)};
  plan.zones = {Vec3(120, 0, 0)};
  Load();
  PassengerController& p = *Passengers()[0];
  // Passes at the same 3 m sideways distance at which the boarding test picks passengers up, so it
  // is the speed that must prevent boarding.
  Teleport(Vec3(3, 0, 15));
  Body().SetVelocity(Vec3(0, 0, 9));  // about 32 km/h, coasting
  bool noticed = false;
  RunUntil(
      [&] {
        // Collected over all frames, because the flag has to be off again once the taxi has gone
        // by.
        noticed |= p.passengerAnim->GetBool(AnimatorParameters::kTaxiNear);
        return Taxi().transform().Position().z > 70;
      },
      10);
  EXPECT_TRUE(noticed);
  EXPECT_FALSE(p.passengerAnim->GetBool(AnimatorParameters::kTaxiNear));
  EXPECT_FALSE(p.PassengerTriggered());
  EXPECT_TRUE(p.pickUpZone->IsActiveSelf());
}

class RideTimer : public TaxiScene {};

TEST_F(RideTimer, ShowsWholeSecondsRoundedUp) {
  plan.passengers = {Vec3(0, 0, 20)};
  plan.zones = {Vec3(120, 0, 0)};
  Load();
  ASSERT_TRUE(Board(*Passengers()[0]));
  PassengerController& p = *Passengers()[0];
  // The display is the whole part plus one: 45.49 gives 46 and exactly 1.0 gives 2. At 0.0 it
  // still shows 1, and 0 appears only below zero, when the whole part is -1.
  const std::pair<float, const char*> cases[] = {{45.5f, "46"}, {45.49f, "46"}, {37.2f, "38"}, {1.0f, "2"},
                                                 {0.4f, "1"},   {0.0f, "1"},    {-0.01f, "0"}};
  for (auto [left, shown] : cases) {
    p.DisplayTime(left);
    EXPECT_EQ(SecondsShown(), shown) << left << " s left";
  }
}

TEST_F(RideTimer, RingEmptiesOverTheRideAndATimeOutPaysHalfTheFare) {
  plan.passengers = {Vec3(0, 0, 20)};
  plan.zones = {Vec3(120, 0, 0)};
  Load(7);
  PassengerController& p = *Passengers()[0];
  // An odd fare shows the rounding: half of 201 is paid as 100.
  p.p_FairPrice = 201;
  int coins = GlobalData::Coins;
  LogCapture log;
  ASSERT_TRUE(Board(p));
  ASSERT_TRUE(p.TimerIsRunning());
  float length = p.TimerFillDuration();
  EXPECT_GE(length, 38.0f);
  EXPECT_LE(length, 65.0f);
  EXPECT_TRUE(TimerShown());
  // One frame lets the ring be drawn from the timer that has just started.
  engine.Frame(1.0f / 60);
  EXPECT_GT(RingFill(), 0.99f);
  float lastFill = 1;
  ASSERT_TRUE(RunUntil(
      [&] {
        // The fill is recorded only while the timer runs, so the last value is from just before
        // the end and not from a ring already reset or hidden. The 70 s limit leaves room beyond
        // the longest ride of 65 s.
        if (p.TimerIsRunning()) lastFill = RingFill();
        return !p.TimerIsRunning();
      },
      70));
  EXPECT_LT(lastFill, 0.01f);
  EXPECT_FALSE(TimerShown());
  EXPECT_EQ(GlobalData::Coins - coins, 100);
  EXPECT_EQ(log.Count("Time has run out!"), 1);
  EXPECT_EQ(log.Count("Level Failed"), 1);
  // The time-out both pays the half fare and ends the run as a failure.
  EXPECT_TRUE(Manager().RunEnded());
  // The passenger stays aboard.
  EXPECT_TRUE(p.passengerAnim->transform().IsChildOf(Taxi().transform()));
}

TEST_F(RideTimer, ARideThatEndsAfterTheRunHasEndedPaysNothing) {
  // A police wreck can fail the run while a passenger is aboard; its ride may still time out or be delivered.
  for (bool delivered : {false, true}) {
    SCOPED_TRACE(delivered ? "delivered" : "timed out");
    plan.passengers = {Vec3(0, 0, 20)};
    plan.zones = {Vec3(120, 0, 0)};
    Load();
    PassengerController& p = *Passengers()[0];
    ASSERT_TRUE(Board(p));
    Manager().QuestFail();
    // Read after the failure, so the comparison covers just what the ride's own end adds.
    int coins = GlobalData::Coins;
    if (delivered)
      ASSERT_TRUE(Deliver(p) && RunUntil([&] { return p.ExitDone(); }, 10));
    else
      ASSERT_TRUE(RunUntil([&] { return !p.TimerIsRunning(); }, 70));
    EXPECT_EQ(GlobalData::Coins, coins);
  }
}

class Delivery : public TaxiScene {};

TEST_F(Delivery, TwoPassengersHandOverAndTheLastDropCompletesTheLevel) {
  plan.passengers = {Vec3(0, 0, 20), Vec3(0, 0, 60)};
  plan.zones = {Vec3(120, 0, 0), Vec3(120, 0, 60)};
  Load(3);
  auto ps = Passengers();
  int coins = GlobalData::Coins;
  LogCapture log;
  ASSERT_TRUE(Board(*ps[0]));
  ASSERT_TRUE(Board(*ps[1]));
  PlayerController& taxi = Taxi();
  // The riders are taken from the taxi's list and not from the scene's, since deliveries follow
  // the taxi's order.
  PassengerController& first = *taxi.currentPassengers[0];
  PassengerController& second = *taxi.currentPassengers[1];
  EXPECT_NE(first.p_DropLocation.get(), second.p_DropLocation.get());
  EXPECT_TRUE(first.TimerIsRunning());
  EXPECT_FALSE(second.TimerIsRunning());

  ASSERT_TRUE(Deliver(first));
  // The first drop hands over in one go: the index moves on, the first timer and zone switch off
  // and the second ones switch on. The taxi remains occupied and no fare is paid yet.
  EXPECT_EQ(taxi.droppingPassengerIndex, 1);
  EXPECT_TRUE(taxi.taxiOccupied);
  EXPECT_TRUE(Car().canControl);
  EXPECT_FALSE(first.TimerIsRunning());
  EXPECT_FALSE(first.p_DropLocation->gameObject().IsActiveSelf());
  EXPECT_TRUE(second.TimerIsRunning());
  EXPECT_TRUE(second.p_DropLocation->gameObject().IsActiveSelf());
  EXPECT_EQ(GlobalData::Coins, coins);
  EXPECT_FALSE(Manager().RunEnded());
  Transform& walked = first.passengerAnim->transform();
  // The passenger has left the taxi's hierarchy and now belongs to the drop zone, standing at its
  // walk target.
  EXPECT_EQ(walked.Parent(), first.p_DropLocation->dropWalkPos.get());
  EXPECT_LT(walked.LocalPosition().Length(), 0.1f);
  // A zero local position means the camera is back at its normal place after the drop-off view.
  EXPECT_EQ(MainCamera().LocalPosition(), Vec3::Zero());

  ASSERT_TRUE(Deliver(second));
  EXPECT_FALSE(taxi.taxiOccupied);
  // The money for both riders arrives together with the last drop, which also completes the level.
  EXPECT_EQ(GlobalData::Coins - coins, 200);
  EXPECT_TRUE(Manager().RunEnded());
  EXPECT_EQ(log.Count("Passenger Droppped"), 2);
  EXPECT_EQ(log.Count("Level Complete"), 1);
}

class Crash : public TaxiScene {};

TEST_F(Crash, ObstaclesFlyOffOnlyAbove80WithSparksShakeAndPanic) {
  struct Case {
    float kmh;
    bool withBody;
    bool knocked;
  };
  // The first two rows sit on either side of the limit, with 80 itself not enough. The third is
  // well above it, but an obstacle without a rigidbody cannot fly off, so no effect may start.
  const Case cases[] = {{80, true, false}, {81, true, true}, {120, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kmh << " km/h" << (c.withBody ? "" : ", no body"));
    plan.passengers = {Vec3(0, 0, 20)};
    plan.zones = {Vec3(120, 0, 0)};
    Load();
    ASSERT_TRUE(Board(*Passengers()[0]));
    PassengerController& rider = *Passengers()[0];
    // Clears a trigger that may be left from the ride so far, so that a set one must come from the
    // crash.
    rider.passengerAnim->ResetTrigger(AnimatorParameters::kPanic);

    GameObject* cone = GameObject::Create("Cone");
    cone->SetTag(GameTags::kObstacle);
    cone->transform().SetPosition(Taxi().transform().Position() + Vec3(0, 0, 4));
    Rigidbody* rb = c.withBody ? cone->Add<Rigidbody>(15.0f) : nullptr;
    // Kinematic means the cone stands fixed; being knocked is what releases it to the physics.
    if (rb) rb->SetKinematic(true);
    auto* col = cone->Add<BoxCollider>(Vec3(0.7f, 0.9f, 0.7f));
    engine.Frame(1.0f / 60);

    Body().SetVelocity(Vec3(0, 0, VelocityReading(c.kmh)));
    ASSERT_LE(Car().Speed(), c.kmh);
    ASSERT_GT(Car().Speed(), c.kmh - 1e-3f);
    // The collision is built by hand and handed straight to the taxi. A simulated one would change
    // the speed before the handler read it, and the limit could not be tested this finely.
    Collision hit;
    hit.other = col;
    hit.otherBody = rb;
    hit.otherObject = cone;
    Vec3 contact = Taxi().transform().Position() + Vec3(0, 0.5f, 2.2f);
    // The contact is at the taxi's front, half a metre up, and its normal points back along -z
    // towards the taxi.
    hit.contacts.push_back({contact, Vec3(0, 0, -1), 0});
    LogCapture log;
    ComponentEvents::CollisionBegan(Taxi(), hit);

    EXPECT_EQ(log.Count("Hitted"), c.knocked ? 1 : 0);
    EXPECT_EQ(rider.passengerAnim->IsTriggerSet(AnimatorParameters::kPanic), c.knocked);
    if (rb) {
      EXPECT_EQ(rb->IsKinematic(), !c.knocked);
    }
    ParticleEmitter* spark = Taxi().hitSpark;
    EXPECT_EQ(spark->IsEmitting(), c.knocked);
    if (c.knocked) {
      EXPECT_LT(Vec3::Distance(spark->transform().Position(), contact), 1e-3f);
    }
    // The shake and the cone's push are read after one more frame, unlike the effects above, which
    // must be there as soon as the handler returns.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(CameraShake::Instance()->IsShaking(), c.knocked);
    if (c.knocked) {
      EXPECT_GT(rb->Velocity().z, 1.0f);  // pushed away from the taxi
    }
  }
}

class Trophy : public TaxiScene {};

TEST_F(Trophy, StartsLoadedWithAFiftyOrSixtySecondTimer) {
  plan.trophy = true;
  plan.zones = {Vec3(120, 0, 0)};
  bool seen[2] = {};
  // The length is drawn at load, so each seed loads the level anew. Twelve seeds have to produce
  // both lengths.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Load(seed);
    PlayerController& taxi = Taxi();
    EXPECT_TRUE(taxi.taxiOccupied);
    EXPECT_TRUE(taxi.policeChase);
    EXPECT_TRUE(taxi.trophyItems->IsActiveSelf());
    EXPECT_TRUE(taxi.TimerIsRunning());
    float len = taxi.TimerFillDuration();
    ASSERT_TRUE(len == 50 || len == 60) << len;
    // The comparison serves as the index: slot 0 records a 50 s timer and slot 1 a 60 s one.
    seen[len == 60] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(Trophy, MoneyAndBriefcaseFollowTheSpeedAbove70) {
  plan.trophy = true;
  plan.zones = {Vec3(120, 0, 0)};
  Load();
  PlayerController& taxi = Taxi();
  // The order alternates between above and not above 70, so the items have to switch off again as
  // well as on. Exactly 70 counts as not above.
  for (auto [kmh, shown] :
       {std::pair{71.0f, true}, std::pair{70.0f, false}, std::pair{90.0f, true}, std::pair{0.0f, false}}) {
    Body().SetVelocity(Vec3(0, 0, VelocityReading(kmh)));
    taxi.TrophyLevelControl();
    EXPECT_EQ(taxi.moneyParticles->IsActiveSelf(), shown) << kmh;
    EXPECT_EQ(taxi.briefcaseAnim->IsEnabled(), shown) << kmh;
  }
}

TEST_F(Trophy, DeactivatingHidesTheArrowStopsTheTimerAndTakesControl) {
  plan.trophy = true;
  plan.zones = {Vec3(120, 0, 0)};
  Load();
  PlayerController& taxi = Taxi();
  EXPECT_TRUE(taxi.Arrow->gameObject().IsActiveSelf());
  // 25 m/s is 90 km/h, above the 70 limit, so the money is showing before the shutdown has to hide
  // it.
  Body().SetVelocity(Vec3(0, 0, 25));
  taxi.TrophyLevelControl();
  taxi.TrophyLevelDeactive();
  EXPECT_FALSE(taxi.Arrow->gameObject().IsActiveSelf());
  EXPECT_FALSE(taxi.ArrowActivated);
  EXPECT_FALSE(taxi.TimerIsRunning());
  EXPECT_FALSE(TimerShown());
  EXPECT_FALSE(Car().canControl);
  EXPECT_FALSE(taxi.policeChase);
  EXPECT_FALSE(taxi.moneyParticles->IsActiveSelf());
  EXPECT_TRUE(taxi.taxiOccupied);
  // The arrow has to stay hidden while the taxi keeps updating for another second, not just at the
  // moment of the call.
  engine.RunFrames(60);
  EXPECT_FALSE(taxi.Arrow->gameObject().IsActiveSelf());
}

}  // namespace
}  // namespace ff::test
