/*
 * Feeds JSON text to CarTuning::FromJson and checks both outcomes: good input changes just the
 * fields it names, and bad input returns false with a message and leaves the tuning as it was.
 */
#include <gtest/gtest.h>

#include "platform/vehicle/CarTuning.h"

namespace ff {
namespace {

TEST(CarTuningTest, FieldsPresentOverrideTheRestKeepTheirValues) {
  CarTuning t;
  std::string error;
  ASSERT_TRUE(
      CarTuning::FromJson(R"({"mass": 900, "topSpeed": 110.5, "centerOfMass": [0, 0.4, -0.1]})", t, error))
      << error;
  EXPECT_EQ(t.mass, 900);
  EXPECT_EQ(t.topSpeed, 110.5f);
  EXPECT_EQ(t.centerOfMass, Vec3(0, 0.4f, -0.1f));
  // Comparing with a default-constructed tuning keeps the test valid when the defaults change.
  EXPECT_EQ(t.motorTorque, CarTuning{}.motorTorque);
  EXPECT_EQ(t.maxSteerAngle, CarTuning{}.maxSteerAngle);
}

TEST(CarTuningTest, BadInputNamesTheFieldAndChangesNothing) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"mass": "heavy"})", "\"mass\" must be a number"},
      {R"({"topSpeed": 120, "spring": null})", "\"spring\" must be a number"},
      {R"({"centerOfMass": [0, 1]})", "\"centerOfMass\" must be an array of three numbers"},
      {R"({"mass": -5})", "\"mass\" must be positive"},
      {R"({"wheelRadius": 0})", "\"wheelRadius\" must be positive"},
      {R"({"topSpeed": 1e39})", "\"topSpeed\" must be a number that fits a 32-bit float"},
      {R"({"centerOfMass": [0, 30, 0]})", "\"centerOfMass[1]\" must be a number from -10 to 10"},
      {R"([1, 2, 3])", "not a JSON object"},
      {R"({"mass": 900)", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    CarTuning t;
    // A value set beforehand reveals partial writes: one case has a valid topSpeed of 120 ahead of
    // a bad spring, and 99 must still survive.
    t.topSpeed = 99;
    std::string error;
    EXPECT_FALSE(CarTuning::FromJson(c.json, t, error));
    // A substring search lets the error carry extra text around the expected message.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(t.topSpeed, 99);
    EXPECT_EQ(t.mass, CarTuning{}.mass);
  }
}

}  // namespace
}  // namespace ff
