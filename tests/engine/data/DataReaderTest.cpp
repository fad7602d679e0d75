/*
 * Feeds JSON text and files to the reader, then checks both what lands in the caller's variables
 * and which problems were recorded. Variables start with a recognisable default, so a refused read
 * shows as a value left alone. Nested objects and lists are visited through callbacks whose
 * readers report into the outer reader's list of problems, each with the file name and the path of
 * the field. Reads return whether a value was taken, but only the list of problems tells a wrong
 * field from an absent one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/TempDir.h"

using namespace ff;

namespace {

TEST(DataReader, AbsentFieldsKeepDefaultsAndWrongTypesAreNamed) {
  DataReader r = DataReader::FromText(R"({
      "speed": "fast", "count": 2.5, "flag": 1, "name": 7, "where": [1, 2], "tint": "#12345",
      "ok": 3.5, "inner": {"depth": "deep"}, "list": [{"v": 1}, 4, {"v": "x"}] })",
                                      "demo.json");
  // The defaults differ from anything a lenient conversion would give, such as 2 for the count of
  // 2.5 or true for the flag of 1, so a field overwritten by mistake shows.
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
  // An absent field is no problem: it keeps its default, and the expected messages below have no
  // entry for it.
  r.Read("absent", absent);
  r.Object("inner", [&](DataReader& in) {
    float depth = 1;
    in.Read("depth", depth);
    EXPECT_EQ(depth, 1);
  });
  // The 42 shows that a list that is read replaces the old contents instead of adding to them.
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

  // Problems stand in the order of the reads. Indexes are those of the JSON array, so the skipped
  // item still counts and the one after it is list[2], although its value lands at index 1 of the
  // vector.
  std::vector<std::string> expected = {"\"speed\" must be a number",
                                       "\"count\" must be a whole number",
                                       "\"flag\" must be true or false",
                                       "\"name\" must be a text",
                                       "\"where\" must be an array of three numbers",
                                       "\"tint\" must be a colour",
                                       "\"inner.depth\" must be a number",
                                       "\"list[1]\" must be an object",
                                       "\"list[2].v\" must be a whole number"};
  // The loop indexes the problems by the length of the expected list, so a shorter list has to end
  // the test here.
  ASSERT_EQ(r.Problems().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(r.Problems()[i].find("demo.json: field " + expected[i]), std::string::npos) << r.Problems()[i];
  }
}

TEST(DataReader, UnreadableFilesGiveDefaultsAndAMessage) {
  // The second text is valid JSON, but its top level is an array, and the reader takes only an
  // object.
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
    // The one problem comes from parsing; reading a field from the broken document adds no second
    // one.
    ASSERT_EQ(r.Problems().size(), 1u);
    EXPECT_NE(r.Problems()[0].find(c.message), std::string::npos);
  }
  DataReader missing = DataReader::FromFile("/nonexistent/dir/missing.json");
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.Problems()[0].find("missing.json: cannot read"), std::string::npos);
}

// A content file is read only when it is a regular file (a link to one is fine: packagers make them) within
// the size limit; a FIFO neither blocks nor is read, an oversize file is refused before it is parsed.
TEST(DataReader, ReadsOnlyRegularContentFilesWithinTheSizeLimit) {
  ff::testing::TempDir dir;
  const std::string regular = dir.File("tips.json"), fifo = dir.File("fifo.json"),
                    link = dir.File("link.json"), big = dir.File("big.json");
  ff::testing::TempDir::Write(regular, R"({"x": 2})");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_symlink(regular, link);
  // Spaces around a valid object: the parser would take them, the size limit does not.
  ff::testing::TempDir::Write(big, "{\"x\": 2}" + std::string(DataReader::kMaxFileBytes, ' '));
  // The object takes 8 bytes and the padding 1048576, which makes the 1048584 bytes in the last
  // message.
  struct Case {
    std::string path;
    std::string problem;  // empty: read
  } cases[] = {
      {regular, ""},
      {link, ""},
      {fifo, "fifo.json: cannot read " + fifo + " (is not a regular file)"},
      {big, "big.json: cannot read " + big + " (holds 1048584 bytes, more than 1048576)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Opening a FIFO for reading normally waits for a writer, so a reader that did this would hang
    // the test; hence the wrapper around the read.
    DataReader r = ff::testing::WithoutBlockingOn(
        fifo, [&] { return DataReader::FromFile(c.path, "", DataReader::Logging::Quiet); });
    int x = 0;
    r.Read("x", x);
    if (c.problem.empty()) {
      // The streamed message is evaluated only when the check fails, so the empty list is not
      // indexed on success.
      EXPECT_TRUE(r.Ok()) << r.Problems()[0];
      EXPECT_EQ(x, 2);
    } else {
      ASSERT_EQ(r.Problems().size(), 1u);
      EXPECT_EQ(r.Problems()[0], c.problem);
      EXPECT_EQ(x, 0);
    }
  }
}

TEST(DataReader, NumbersBeyondTheirTypeOrRangeAreRefusedAndNamed) {
  struct Case {
    const char* text;
    std::function<bool(DataReader&)> read;
    const char* message;
  };
  // Shared by all the cases through the reference captures. As each read must be refused, one
  // check after the loop shows that no case changed them.
  float f = 7;
  int i = 7;
  Vec3 v{7, 7, 7};
  // 1e39 is above the largest float, about 3.4e38, and would become infinity. 4294967296 is 2^32
  // and would wrap to 0 in an int, -2147483649 is one below the smallest int, and
  // 18446744073709551615 would wrap to -1.
  const Case cases[] = {
      {R"({"mass": 1e39})", [&](DataReader& r) { return r.Read("mass", f); },
       "field \"mass\" must be a number that fits a 32-bit float (found 1e+39)"},
      {R"({"mass": -1e39})", [&](DataReader& r) { return r.Read("mass", f); },
       "field \"mass\" must be a number that fits a 32-bit float"},
      {R"({"total": 4294967296})", [&](DataReader& r) { return r.Read("total", i); },
       "field \"total\" must be a 32-bit whole number (found 4294967296)"},
      {R"({"total": -2147483649})", [&](DataReader& r) { return r.Read("total", i); },
       "field \"total\" must be a 32-bit whole number"},
      {R"({"total": 18446744073709551615})", [&](DataReader& r) { return r.Read("total", i); },
       "field \"total\" must be a 32-bit whole number"},
      {R"({"fare": -1})",
       [&](DataReader& r) {
         // -1 is a valid int, so only the range refuses it, and the message gives the limits
         // instead of the type.
         return r.Read("fare", i, IntRange{0, 100});
       },
       "field \"fare\" must be a whole number from 0 to 100 (found -1)"},
      {R"({"yaw": 3e9})",
       [&](DataReader& r) {
         return r.Read("yaw", f, FloatRange{-1000, 1000});
       },
       "field \"yaw\" must be a number from -1000 to 1000 (found 3000000000.0)"},
      {R"({"to": [0, 0, 3e9]})",
       [&](DataReader& r) {
         // The range is applied to the components, and the path names the one that failed: the two
         // zeros pass and to[2] is reported.
         return r.Read("to", v, FloatRange{-1000, 1000});
       },
       "field \"to[2]\" must be a number from -1000 to 1000"},
      {R"({"to": [1e39, 0, 0]})", [&](DataReader& r) { return r.Read("to", v); },
       "field \"to[0]\" must be a number that fits a 32-bit float"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DataReader r = DataReader::FromText(c.text, "demo.json", DataReader::Logging::Quiet);
    EXPECT_FALSE(c.read(r));
    ASSERT_EQ(r.Problems().size(), 1u);
    EXPECT_NE(r.Problems()[0].find(std::string("demo.json: ") + c.message), std::string::npos)
        << r.Problems()[0];
  }
  // Refused values leave the caller's default in place, never +inf or a wrapped number.
  EXPECT_EQ(f, 7);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(v, Vec3(7, 7, 7));

  // The limits themselves are allowed.
  DataReader edge = DataReader::FromText(
      R"({"a": 3.4e38, "b": 2147483647, "c": -2147483648, "d": [-1000, 1000, 0], "e": 100})", "edge.json");
  EXPECT_TRUE(edge.Read("a", f));
  EXPECT_TRUE(edge.Read("b", i));
  // Checked before the next read, which reuses the same variable.
  EXPECT_EQ(i, 2147483647);
  EXPECT_TRUE(edge.Read("c", i));
  // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot be
  // written as one negated int literal.
  EXPECT_EQ(i, -2147483647 - 1);
  // Both ends of a range belong to it: -1000 and 1000 pass here, as 100 does in the next read.
  EXPECT_TRUE(edge.Read("d", v, FloatRange{-1000, 1000}));
  EXPECT_TRUE(edge.Read("e", i, IntRange{0, 100}));
  EXPECT_TRUE(edge.Ok()) << edge.Problems().front();
}

// A colour is "#rrggbb(aa)" or three or four channels from 0 to 1; anything else keeps the default.
TEST(DataReader, ColoursAreReadAsHexOrAsChannels) {
  struct Case {
    const char* value;
    bool ok;
    Color expected;
  };
  // Without an alpha the colour is opaque, and the hex pair 40 is 64. The refused values have too
  // few or too many channels, a channel above 1, a channel given as text, or a name in place of
  // hex digits.
  const Case cases[] = {
      {R"("#ff8000")", true, Color::FromBytes(255, 128, 0)},
      {R"("#ff800040")", true, Color::FromBytes(255, 128, 0, 64)},
      {"[0.25, 0.5, 1]", true, Color(0.25f, 0.5f, 1, 1)},
      {"[1, 0.4, 0.1, 0]", true, Color(1, 0.4f, 0.1f, 0)},
      {"[1, 0.4]", false, Color::White()},
      {"[1, 0.4, 0.1, 0, 1]", false, Color::White()},
      {"[1.5, 0, 0]", false, Color::White()},
      {R"([1, "0", 0])", false, Color::White()},
      {R"("orange")", false, Color::White()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    DataReader r = DataReader::FromText(std::string(R"({"tint": )") + c.value + "}", "fx.json",
                                        DataReader::Logging::Quiet);
    // White is what the refused cases expect and no accepted case does, so a read that reports
    // success without storing a colour is caught.
    Color k = Color::White();
    EXPECT_EQ(r.Read("tint", k), c.ok);
    EXPECT_EQ(k, c.expected);
    EXPECT_EQ(r.Problems().empty(), c.ok);
  }
}

TEST(DataReader, ArraysBeyondTheirLimitAreRefusedWhole) {
  // Builds a document with n coins. The comma goes before each item but the first, as JSON allows
  // none after the last.
  auto coins = [](int n) {
    std::string text = R"({"coins": [)";
    for (int k = 0; k < n; ++k) text += std::string(k ? "," : "") + R"({"position": [0, 1, 2]})";
    return text + "]}";
  };
  auto readAll = [](DataReader& e, Vec3& p) { e.Read("position", p); };
  // A value that no coin has, so the refused read can be seen to neither clear the vector nor fill
  // it with the first four coins.
  std::vector<Vec3> out{Vec3(9, 9, 9)};
  DataReader over = DataReader::FromText(coins(5), "levels/Level3.json", DataReader::Logging::Quiet);
  EXPECT_FALSE(over.List<Vec3>("coins", out, readAll, 4));
  EXPECT_EQ(out, std::vector<Vec3>{Vec3(9, 9, 9)});
  ASSERT_EQ(over.Problems().size(), 1u);
  EXPECT_EQ(over.Problems()[0],
            "levels/Level3.json: field \"coins\" must be an array of at most 4 items (found an array of 5)");

  // Exactly the limit is accepted, and the size of 4 shows that the earlier marker value was
  // replaced.
  DataReader at = DataReader::FromText(coins(4), "levels/Level3.json");
  EXPECT_TRUE(at.List<Vec3>("coins", out, readAll, 4));
  EXPECT_EQ(out.size(), 4u);
  EXPECT_TRUE(at.Ok());

  DataReader members = DataReader::FromText(R"({"styles": {"a": 1, "b": 2, "c": 3}})", "ui/theme.json",
                                            DataReader::Logging::Quiet);
  int visited = 0;
  EXPECT_FALSE(members.Members(
      "styles", [&](const std::string&, DataReader&) { ++visited; }, 2));
  // The members are counted before the first visit, so a callback never sees part of an object
  // that is refused.
  EXPECT_EQ(visited, 0);
  EXPECT_NE(members.Problems()[0].find("field \"styles\" must be an object of at most 2 members"),
            std::string::npos);
}

TEST(DataReader, TextListsAreReadWholeOrNotAtAll) {
  DataReader r = DataReader::FromText(
      R"({"units": ["a", "b", "c"], "mixed": ["a", 2], "long": ["a", "b", "c"], "none": "a"})", "ads.json",
      DataReader::Logging::Quiet);
  std::vector<std::string> units, mixed{"kept"}, longList{"kept"}, none{"kept"}, absent{"kept"};
  EXPECT_TRUE(r.Read("units", units));
  EXPECT_EQ(units, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(r.Read("mixed", mixed));
  // All three items are valid texts; the limit of 2 alone refuses them, and the list is not cut to
  // fit.
  EXPECT_FALSE(r.Read("long", longList, 2));
  EXPECT_FALSE(r.Read("none", none));
  // Returns false just as a wrong field does, but records nothing: four reads fail here and only
  // three problems are expected.
  EXPECT_FALSE(r.Read("absent", absent));
  for (auto* kept : {&mixed, &longList, &none, &absent}) EXPECT_EQ(*kept, std::vector<std::string>{"kept"});
  ASSERT_EQ(r.Problems().size(), 3u);
  EXPECT_NE(r.Problems()[0].find("ads.json: field \"mixed\" must be an array of at most"), std::string::npos);
}

TEST(DataReader, WrongValuesNameTheFileTheFieldPathAndTheExpectedType) {
  // Has to exist before the reader, since problems are logged as the fields are read.
  LogCapture log;
  // The two empty passengers put the faulty one at index 2, so the path in the message has a real
  // index to get right. Their absent fields add no problems.
  DataReader r = DataReader::FromText(R"({
      "passengers": [{}, {}, {"position": ["x", 0, 0], "fare": null}],
      "zone": {"marker": "smoke", "inner": 5},
      "styles": {"gold": "#ffb300", "dark": 12}})",
                                      "levels/Level3.json");
  std::vector<Vec3> positions;
  r.List<Vec3>("passengers", positions, [](DataReader& p, Vec3& pos) {
    p.Read("position", pos);
    int fare = 200;
    p.Read("fare", fare);
  });
  std::string marker = "ring";
  r.Object("zone", [&](DataReader& z) {
    // "smoke" is a text but not one of the choices, so the marker keeps "ring".
    z.ReadChoice("marker", marker, {"ring", "particles"});
    // The field holds 5, so the callback must not run; it fails the test if it does.
    z.Object("inner", [](DataReader&) { ADD_FAILURE() << "visited a number as an object"; });
  });
  std::vector<std::pair<std::string, Color>> colors;
  r.Members("styles", [&](const std::string& name, DataReader& c) {
    Color k = Color::White();
    // Value reads the member itself instead of a field inside it. The 12 under "dark" is refused,
    // which leaves "gold" as the only colour collected.
    if (c.Value(k)) colors.emplace_back(name, k);
  });
  EXPECT_EQ(marker, "ring");
  ASSERT_EQ(colors.size(), 1u);
  EXPECT_EQ(colors[0].first, "gold");

  const std::vector<std::string> expected = {
      R"(levels/Level3.json: field "passengers[2].position[0]" must be a number (found "x"))",
      R"(levels/Level3.json: field "passengers[2].fare" must be a whole number (found null))",
      R"(levels/Level3.json: field "zone.marker" must be "ring" or "particles" (found "smoke"))",
      R"(levels/Level3.json: field "zone.inner" must be an object (found 5))",
      R"(levels/Level3.json: field "styles.dark" must be a colour written "#rrggbb" or "#rrggbbaa" (found 12))",
  };
  // Compares the whole list, so an extra problem or a changed order fails too.
  EXPECT_EQ(r.Problems(), expected);
  // Each problem is logged once, as written.
  for (const std::string& p : expected) EXPECT_EQ(log.Count(p), 1) << p;
}

TEST(DataReader, BrokenTextSaysWhereAndQuietReadersDoNotLog) {
  LogCapture log;
  // The value is missing after "b", on the third line of the text, which is the line the message
  // must name.
  DataReader r = DataReader::FromText("{\n  \"a\": 1,\n  \"b\": }", "park.json", DataReader::Logging::Quiet);
  ASSERT_EQ(r.Problems().size(), 1u);
  EXPECT_NE(r.Problems()[0].find("park.json: not a JSON object (not valid JSON: line 3, column"),
            std::string::npos)
      << r.Problems()[0];
  EXPECT_TRUE(log.Lines().empty());
  // A number too large for any type breaks the text as a whole.
  DataReader huge = DataReader::FromText(R"({"a": 1e400})", "park.json", DataReader::Logging::Quiet);
  float a = 1;
  // Nothing can be read from text that failed to parse, and the attempt adds no problem to the one
  // already recorded.
  EXPECT_FALSE(huge.Read("a", a));
  EXPECT_EQ(a, 1);
  ASSERT_EQ(huge.Problems().size(), 1u);
  EXPECT_NE(huge.Problems()[0].find(
                "park.json: not a JSON object (not valid JSON: number overflow parsing '1e400')"),
            std::string::npos)
      << huge.Problems()[0];
}

TEST(DataReader, CountsTheFilesItReads) {
  // A writable array, because mkstemps puts the chosen name in place of the X's. The 5 passed to
  // it is the length of ".json", the suffix it must leave alone.
  char path[] = "/tmp/ff-reader-XXXXXX.json";
  int fd = mkstemps(path, 5);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "{\"a\": 2}", 8), 8);
  close(fd);
  // The count is static and may already include files read by other tests, so only the difference
  // is checked.
  long long before = DataReader::FilesRead();
  // The second argument is the name the reader goes by, in place of the temporary path.
  DataReader r = DataReader::FromFile(path, "demo/a.json");
  int a = 0;
  EXPECT_TRUE(r.Read("a", a));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(r.FileName(), "demo/a.json");
  EXPECT_EQ(DataReader::FilesRead(), before + 1);
  std::remove(path);
}

}  // namespace
