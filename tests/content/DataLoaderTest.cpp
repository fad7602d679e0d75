/*
 * Checks that loading JSON content never fails outright: a bad or missing field leaves the
 * caller's default in place, and each bad one adds a problem naming the file and the field's path.
 * The first tests use the reader directly, and the later ones go through the scene loaders, whose
 * problems are observed in the captured log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "content/common/DataReader.h"
#include "content/scenes/FrontEndData.h"
#include "content/common/ContentData.h"
#include "content/scenes/TestDriveData.h"
#include "engine/core/Log.h"

using namespace ff;

namespace {

TEST(DataReader, AbsentFieldsKeepDefaultsAndWrongTypesAreNamed) {
  DataReader r = DataReader::FromText(R"({
      "speed": "fast", "count": 2.5, "flag": 1, "name": 7, "where": [1, 2], "tint": "#12345",
      "ok": 3.5, "inner": {"depth": "deep"}, "list": [{"v": 1}, 4, {"v": "x"}] })",
                                      "demo.json");
  // Each starting value differs from what the JSON holds, so an overwritten default would be
  // noticed.
  float speed = 9, ok = 0, absent = 4;
  int count = 3;
  bool flag = false;
  std::string name = "kept";
  Vec3 where{1, 1, 1};
  Color tint = Color::White();
  r.Read("speed", speed);
  r.Read("count", count);
  r.Read("flag", flag);
  r.Read("name", name);
  r.Read("where", where);
  r.Read("tint", tint);
  r.Read("ok", ok);
  r.Read("absent", absent);
  // The nested reader carries the path of its parent, which is why the problem below is named
  // "inner.depth".
  r.Object("inner", [&](DataReader& in) {
    float depth = 1;
    in.Read("depth", depth);
    EXPECT_EQ(depth, 1);
  });
  // The 42 must be gone afterwards: a list that is present replaces the old contents instead of
  // adding to them.
  std::vector<int> values{42};
  r.List<int>("list", values, [&](DataReader& e, int& out) { e.Read("v", out); });

  EXPECT_EQ(speed, 9);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(flag);
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(where, Vec3(1, 1, 1));
  EXPECT_EQ(tint, Color::White());
  EXPECT_EQ(ok, 3.5f);
  EXPECT_EQ(absent, 4);
  EXPECT_EQ(values, (std::vector<int>{1, 0}));  // the non-object is skipped, the bad field keeps its default

  // Problems are compared by position, so this list follows the order of the reads above. "ok" and
  // "absent" have no entry, since a missing field is not a problem.
  std::vector<std::string> expected = {"\"speed\" must be a number",
                                       "\"count\" must be a whole number",
                                       "\"flag\" must be true or false",
                                       "\"name\" must be a text",
                                       "\"where\" must be an array of three numbers",
                                       "\"tint\" must be a colour",
                                       "\"inner.depth\" must be a number",
                                       "\"list[1]\" must be an object",
                                       "\"list[2].v\" must be a whole number"};
  ASSERT_EQ(r.Problems().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(r.Problems()[i].find("demo.json: field " + expected[i]), std::string::npos) << r.Problems()[i];
  }
}

TEST(DataReader, UnreadableFilesGiveDefaultsAndAMessage) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{ not json", "not a JSON object"}, {"[1, 2]", "not a JSON object"}, {"", "not a JSON object"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    DataReader r = DataReader::FromText(c.text, "broken.json");
    float x = 5;
    r.Read("x", x);
    EXPECT_EQ(x, 5);
    // Only the parse failure is recorded; reading a field from the broken document adds no second
    // problem.
    ASSERT_EQ(r.Problems().size(), 1u);
    EXPECT_NE(r.Problems()[0].find(c.message), std::string::npos);
  }
  DataReader missing = DataReader::FromFile("/nonexistent/dir/missing.json");
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.Problems()[0].find("missing.json: cannot read"), std::string::npos);
}

TEST(SceneData, ShippedFilesLoadCleanly) {
  // Captures log lines during loading, so that any message about the shipped files fails the test
  // with its text.
  LogCapture log;
  TestDriveData drive = TestDriveData::Load(ContentData::Path("test_drive.json"));
  FrontEndData front = FrontEndData::Load(ContentData::Path("front_end.json"));
  for (auto& line : log.Lines()) ADD_FAILURE() << line;
  EXPECT_FALSE(drive.roads.empty());
  int obstacles = 0;
  for (auto& p : drive.props) obstacles += (p.kind == "box" || p.kind == "crate");
  EXPECT_GT(obstacles, 0);
  EXPECT_EQ(front.title, "Fossil Fares");
}

TEST(SceneData, KeepsValuesInRangeWhereZeroWouldBreakTheCar) {
  // A car with no mass or wheels of no size cannot be simulated; the loader keeps them usable.
  char path[] = "/tmp/ff-drive-XXXXXX.json";
  // The 5 is the length of ".json", which mkstemps keeps while it replaces the X characters in
  // place; the path must therefore be a writable array.
  int fd = mkstemps(path, 5);
  ASSERT_GE(fd, 0);
  std::string text = R"({"car": {"mass": 0, "wheelRadius": -1}, "roads": "none"})";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  LogCapture log;
  TestDriveData d = TestDriveData::Load(path);
  // Removed right after loading, before the checks, as the loaded data no longer needs the file.
  std::remove(path);
  EXPECT_GT(d.car.tuning.mass, 0);
  EXPECT_GT(d.car.tuning.wheelRadius, 0);
  EXPECT_TRUE(d.roads.empty());
  // The text "none" where an array belongs leaves the roads empty and is reported in the log.
  EXPECT_TRUE(log.Contains("field \"roads\" must be an array"));
}

}  // namespace
