#include "game/level/StopAssist.h"
#include "platform/traffic/AxisNames.h"
#include "platform/traffic/InputAxes.h"
#include "tests/game/level/TaxiScene.h"

namespace ff::test {
namespace {

class StopAssistTest : public TaxiScene {
 protected:
  // Drives along +z from the start line at about `kmh`, lets go at z = `release` and coasts; true when the
  // taxi came to rest before z = `limit`. `inside` is set when the assist was on at some point.
  bool CoastsToAStop(float kmh, float release, float limit, bool& inside) {
    inside = false;
    InputAxes::Set(AxisNames::kVertical, 1);
    RunUntil([&] { return Car().Speed() >= kmh; }, 10);
    RunUntil(
        [&] {
          InputAxes::Set(AxisNames::kVertical, Car().Speed() < kmh ? 1.0f : 0.0f);
          return Car().transform().Position().z >= release;
        },
        20);
    InputAxes::Set(AxisNames::kVertical, 0);
    bool stopped = RunUntil(
        [&] {
          inside |= Car().gameObject().Get<StopAssist>()->Active();
          return Car().Speed() <= 0.2f || Car().transform().Position().z > limit;
        },
        20);
    InputAxes::Reset();
    return stopped && Car().transform().Position().z <= limit;
  }
};

TEST_F(StopAssistTest, LettingGoInAPickUpAreaStopsThereAndOnlyThere) {
  struct Case {
    const char* name;
    bool withPassenger;
    bool stopsAndBoards;
  };
  // The passenger's area spans z from 35 to 45; the taxi lets go at z = 35, at 15 km/h.
  const Case cases[] = {{"in a pick-up area", true, true}, {"on an open road", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan = LevelPlan{};
    plan.zones = {Vec3(200, 0, 0)};
    plan.passengers = {c.withPassenger ? Vec3(0, 0, 40) : Vec3(-200, 0, 0)};
    plan.start = Vec3(3, 0.3f, 0);
    Load();
    bool inside = false;
    bool stopped = CoastsToAStop(15, 35, 45, inside);
    EXPECT_EQ(stopped, c.stopsAndBoards);
    EXPECT_EQ(inside, c.withPassenger);
    if (c.stopsAndBoards) {
      EXPECT_TRUE(RunUntil([&] { return Taxi().PassengerContact() || Taxi().passengersInTaxi == 1; }, 2));
    }
    // Out of the area, nothing brakes for the driver.
    EXPECT_EQ(Car().assistBrake, inside && stopped ? Car().Tuning().stopAssistBrake : 0.0f);
  }
}

}  // namespace
}  // namespace ff::test
