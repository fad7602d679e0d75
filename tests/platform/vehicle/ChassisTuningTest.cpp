/*
 * Feeds the same small JSON texts to both users of the shared chassis fields and compares the
 * result with each user's own defaults. A good value must arrive without a problem being reported.
 * A bad one must leave the default in place and give exactly one message with the file and the
 * field. In both cases the fields that the text does not mention must be unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/police/PoliceCarData.h"
#include "engine/data/DataReader.h"
#include "platform/vehicle/CarTuning.h"
#include "platform/vehicle/ChassisTuning.h"

namespace ff {
namespace {

// One user of the chassis reader: its file name, its own starting values and how it reads a text.
struct User {
  const char* file;
  ChassisTuning defaults;
  std::function<ChassisTuning(const std::string&, std::vector<std::string>&)> read;
};

// Each entry keeps only the chassis part of its type, both for the defaults and for the result, so
// one loop can compare them although the full types differ.
std::vector<User> Users() {
  return {
      {"vehicles.json", CarTuning{},
       [](const std::string& text, std::vector<std::string>& problems) {
         // Quiet, since the bad values are deliberate and the problems are taken from the reader
         // after Read.
         DataReader r = DataReader::FromText(text, "vehicles.json", DataReader::Logging::Quiet);
         CarTuning t;
         t.Read(r);
         problems = r.Problems();
         return static_cast<ChassisTuning>(t);
       }},
      {"police.json", PoliceCarData{},
       [](const std::string& text, std::vector<std::string>& problems) {
         return static_cast<ChassisTuning>(PoliceCarData::FromText(text, "police.json", &problems));
       }},
  };
}

// Pointers to members let one loop visit the float fields. A new one has to be added here or its
// default goes unchecked; centerOfMass is a vector and is compared separately.
float ChassisTuning::*const kFloatFields[] = {
    &ChassisTuning::mass,        &ChassisTuning::wheelRadius, &ChassisTuning::suspensionDistance,
    &ChassisTuning::spring,      &ChassisTuning::damper,      &ChassisTuning::forwardGrip,
    &ChassisTuning::sidewaysGrip};

TEST(ChassisTuningTest, GoodValuesAreTakenBadOnesKeepTheDefaultAndNameFileAndField) {
  struct Case {
    const char* json;
    float ChassisTuning::*field;  // null for the centre of mass
    float value;                  // what a good value reads as
    const char* problem;          // empty for a good value; else the text after the field's name
  };
  // Rows with a problem text leave value at 0, which is not looked at. 1e39 is a valid double but
  // lies above the largest float, about 3.4e38. In [0, 30, 0] only the element at index 1 is out
  // of range, so the message names that element.
  const Case cases[] = {
      {R"({"mass": 900})", &ChassisTuning::mass, 900, ""},
      {R"({"wheelRadius": 0.4})", &ChassisTuning::wheelRadius, 0.4f, ""},
      {R"({"suspensionDistance": 0.3})", &ChassisTuning::suspensionDistance, 0.3f, ""},
      {R"({"spring": 30000})", &ChassisTuning::spring, 30000, ""},
      {R"({"damper": 4000})", &ChassisTuning::damper, 4000, ""},
      {R"({"forwardGrip": 1.1})", &ChassisTuning::forwardGrip, 1.1f, ""},
      {R"({"sidewaysGrip": 0.9})", &ChassisTuning::sidewaysGrip, 0.9f, ""},
      {R"({"centerOfMass": [0, 0.5, -0.2]})", nullptr, 0, ""},
      {R"({"mass": -5})", &ChassisTuning::mass, 0, "\"mass\" must be positive"},
      {R"({"mass": 0})", &ChassisTuning::mass, 0, "\"mass\" must be positive"},
      {R"({"mass": "heavy"})", &ChassisTuning::mass, 0, "\"mass\" must be a number"},
      {R"({"wheelRadius": 0})", &ChassisTuning::wheelRadius, 0, "\"wheelRadius\" must be positive"},
      {R"({"suspensionDistance": -0.1})", &ChassisTuning::suspensionDistance, 0,
       "\"suspensionDistance\" must be positive"},
      {R"({"spring": null})", &ChassisTuning::spring, 0, "\"spring\" must be a number"},
      {R"({"sidewaysGrip": 1e39})", &ChassisTuning::sidewaysGrip, 0,
       "\"sidewaysGrip\" must be a number that fits a 32-bit float"},
      {R"({"centerOfMass": [0, 30, 0]})", nullptr, 0, "\"centerOfMass[1]\" must be a number from -10 to 10"},
      {R"({"centerOfMass": [0, 1]})", nullptr, 0, "\"centerOfMass\" must be an array of three numbers"},
  };
  for (const User& user : Users()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(user.file) + " " + c.json);
      std::vector<std::string> problems;
      ChassisTuning got = user.read(c.json, problems);
      bool good = std::string(c.problem).empty();
      if (good) {
        EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
        if (c.field) {
          EXPECT_FLOAT_EQ(got.*c.field, c.value);
        } else {
          EXPECT_EQ(got.centerOfMass, Vec3(0, 0.5f, -0.2f));
        }
      } else {
        // An assertion that ends the test, because the next check reads problems[0].
        ASSERT_EQ(problems.size(), 1u);
        // For a mass of 0 in police.json the message must contain: police.json: field "mass" must
        // be positive.
        EXPECT_NE(problems[0].find(std::string(user.file) + ": field " + c.problem), std::string::npos)
            << problems[0];
        if (c.field) {
          EXPECT_EQ(got.*c.field, user.defaults.*c.field);
        } else {
          EXPECT_EQ(got.centerOfMass, user.defaults.centerOfMass);
        }
      }
      // Every other chassis field keeps this user's own value.
      for (float ChassisTuning::*f : kFloatFields) {
        // For a centre of mass row c.field is null and equals none of the members, so all the
        // floats are compared.
        if (f != c.field) {
          EXPECT_EQ(got.*f, user.defaults.*f);
        }
      }
      if (c.field) {
        EXPECT_EQ(got.centerOfMass, user.defaults.centerOfMass);
      }
    }
  }
}

}  // namespace
}  // namespace ff
