/*
 * Parses police car settings from JSON text or a file and compares the result with a
 * default-constructed PoliceCarData. The cases run from wrong types and out-of-range values to
 * unreadable input and the shipped file. Problems are gathered in a vector the caller passes in,
 * and Mentions searches it for part of the expected wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/police/PoliceCarData.h"

namespace ff {
namespace {

bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

// Three entries are wrong: mass is a string, bodySize has two numbers, and look.blueLight is a
// number instead of a colour string. Each adds one problem, while the absent linearDamping keeps
// its default silently, so the count is exactly 3.
TEST(PoliceCarDataTest, ReadsFieldsAndKeepsDefaultsForAbsentOrWrongOnes) {
  const PoliceCarData defaults;
  std::vector<std::string> problems;
  PoliceCarData d = PoliceCarData::FromText(
      R"({"throttle": 900, "mass": "heavy", "bodySize": [2, 1], "look": {"redLight": "#ff0000", "blueLight": 7}})",
      "police.json", &problems);
  EXPECT_FLOAT_EQ(d.throttle, 900);
  EXPECT_FLOAT_EQ(d.mass, defaults.mass);
  EXPECT_EQ(d.bodySize, defaults.bodySize);
  EXPECT_FLOAT_EQ(d.redLight.r, 1.0f);
  EXPECT_FLOAT_EQ(d.blueLight.b, defaults.blueLight.b);
  EXPECT_FLOAT_EQ(d.linearDamping, defaults.linearDamping);
  EXPECT_EQ(problems.size(), 3u);
  EXPECT_TRUE(Mentions(problems, "police.json: field \"mass\""));
  EXPECT_TRUE(Mentions(problems, "police.json: field \"bodySize\""));
  EXPECT_TRUE(Mentions(problems, "police.json: field \"look.blueLight\""));
}

TEST(PoliceCarDataTest, ValuesThatWouldBreakTheCarArePulledIntoRange) {
  PoliceCarData d = PoliceCarData::FromText(
      R"({"mass": -5, "linearDamping": 3, "wheelRadius": 0, "bodySize": [0, 0, 0]})", "police.json");
  // These are bounds, not exact results, so the loader's limits may move as long as they stay
  // inside them.
  EXPECT_GE(d.mass, 1.0f);
  EXPECT_LT(d.linearDamping, 1.0f);
  EXPECT_GT(d.wheelRadius, 0.0f);
  EXPECT_GT(d.bodySize.x, 0.0f);
  EXPECT_GT(d.bodySize.y, 0.0f);
  EXPECT_GT(d.bodySize.z, 0.0f);
}

TEST(PoliceCarDataTest, UnreadableFilesKeepEveryDefaultWithAMessage) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The second text is valid JSON, but its top level is an array, so it gets a different message.
  const Case cases[] = {{"{not json", "not valid JSON"}, {"[1, 2]", "not a JSON object"}};
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    PoliceCarData d = PoliceCarData::FromText(c.text, "police.json", &problems);
    EXPECT_FLOAT_EQ(d.throttle, PoliceCarData{}.throttle) << c.text;
    EXPECT_TRUE(Mentions(problems, c.message)) << c.text;
  }
  std::vector<std::string> problems;
  PoliceCarData::Load("/nonexistent/police.json", &problems);
  EXPECT_TRUE(Mentions(problems, "police.json: cannot read /nonexistent/police.json"));
}

TEST(PoliceCarDataTest, ShippedFileLoadsWithoutProblems) {
  std::vector<std::string> problems;
  PoliceCarData::Load(std::string(FF_CONTENT_DATA_DIR) + "/police.json", &problems);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
}

}  // namespace
}  // namespace ff
