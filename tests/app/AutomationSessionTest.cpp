/*
 * Drives an AutomationSession in-process, one text command at a time, and checks the JSON replies
 * and their effects on the engine. Each test starts from three small registered scenes, with
 * "Loading" current, and sends its lines through Reply, Value or Error, which also check the shape
 * of the reply. A fake host stands in for the screen, so clicks are recorded instead of drawn and
 * pressed. Time, the clock, the log and the analytics service are shared by the whole process, so
 * tests reset them or measure relative to a first reading.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "app/AutomationHost.h"
#include "app/AutomationSession.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/os/Clock.h"
#include "engine/scene/Engine.h"
#include "platform/analytics/AnalyticsService.h"

using namespace ff;
using json = nlohmann::json;

namespace {

// Carries the one operation that "call" can reach here, and marks its object as clickable for
// FakeHost.
class Probe : public Component {
  FF_COMPONENT(Probe)
 public:
  int pings = 0;
  Probe() {
    RegisterOperation("Ping", [this] { ++pings; });
  }
};

class Other : public Component {
  FF_COMPONENT(Other)
};

// Records what the session asks of the game; every object counts as a control centred at (100, 50).
class FakeHost : public AutomationHost {
 public:
  std::vector<Vec2> clicks;
  std::vector<const GameObject*> centred;  // the objects whose centre was asked for, in order
  // The object is recorded before the Probe check, so centred also holds objects that turn out to
  // have no centre. An object without a Probe gives nullopt, which the session reports as "not a
  // UI control" on a click and as a missing "center" field on get.
  std::optional<Vec2> CenterOf(const GameObject& o) override {
    centred.push_back(&o);
    if (!o.Get<Probe>()) return std::nullopt;
    return Vec2(100, 50);
  }
  // The hit is the same whatever the point, so a reply's "hit" cannot tell a test which object was
  // aimed at; clicks and centred can.
  std::string ClickAt(Vec2 p, std::string& hit) override {
    clicks.push_back(p);
    hit = "Canvas/Play";
    return "";
  }
  // Fields left untouched here, such as the fill amount, must stay out of the get reply.
  void DescribeControl(const GameObject& o, ControlInfo& info) override {
    if (o.Name() == "Play") {
      info.text = "Play";
      info.interactable = true;
    }
  }
};

class AutomationSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scale is static and outlives a test, so it is set before and after each one; a test that
    // stops while paused cannot stall the next.
    Time::SetScale(1);
    engine.RegisterScene(0, "Loading", [](Engine&) { GameObject::Create("Splash")->Add<Other>(); });
    engine.RegisterScene(1, "Menu", [](Engine&) {
      GameObject* canvas = GameObject::Create("Canvas");
      GameObject* play = GameObject::Create("Play", &canvas->transform());
      play->Add<Probe>();
      play->transform().SetLocalPosition({1, 2, 3});
      GameObject* hidden = GameObject::Create("Hidden Panel", &canvas->transform());
      // Two Probes on one object: tree must list both components, while find must give the
      // object's path once.
      hidden->Add<Probe>();
      hidden->Add<Probe>();
      hidden->SetActive(false);
    });
    // Three passengers with one name under one parent, and two roots with one name.
    engine.RegisterScene(2, "Ride", [](Engine&) {
      GameObject* riders = GameObject::Create("Passengers");
      for (int i = 0; i < 3; ++i) {
        GameObject* p = GameObject::Create("Passenger", &riders->transform());
        p->Add<Probe>();
        // The x position equals the creation order, so a reply's position proves which of the
        // same-named passengers was reached.
        p->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
      }
      GameObject::Create("Driver", &riders->transform());
      GameObject::Create("Zone")->transform().SetLocalPosition({0, 0, 10});
      GameObject::Create("Zone")->transform().SetLocalPosition({0, 0, 20});
    });
    engine.LoadSceneNow("Loading");
  }
  void TearDown() override {
    Time::SetScale(1);
    Clock::Reset();
  }

  // A reply must fit on one line, because the protocol is line based. Text that does not parse
  // makes json::parse throw, which fails the test.
  json Reply(const std::string& line) {
    std::string out = session.Execute(line);
    EXPECT_EQ(out.find('\n'), std::string::npos);
    return json::parse(out);
  }
  // The size check means a success reply holds "ok" and "value" and nothing else.
  json Value(const std::string& line) {
    json r = Reply(line);
    EXPECT_EQ(r["ok"], true) << line << " -> " << r.dump();
    EXPECT_EQ(r.size(), 2u);
    return r["value"];
  }
  // A missing "error" becomes an empty string, so the caller's search for a message then fails
  // instead of throwing.
  std::string Error(const std::string& line) {
    json r = Reply(line);
    EXPECT_EQ(r["ok"], false) << line << " -> " << r.dump();
    EXPECT_EQ(r.size(), 2u);
    return r.value("error", "");
  }

  // Members are built in this order and destroyed in reverse; the session takes the engine and
  // host, so it must stay last.
  Engine engine;
  FakeHost host;
  AutomationSession session{engine, host};
};

TEST_F(AutomationSessionTest, LoadsScenesByNameAndIndex) {
  EXPECT_EQ(Value("scene"), json({{"name", "Loading"}, {"index", 0}}));
  EXPECT_EQ(Value("load Menu"), json({{"name", "Menu"}, {"index", 1}}));
  EXPECT_EQ(Value("load 0"), json({{"name", "Loading"}, {"index", 0}}));
  EXPECT_NE(Error("load Nowhere").find("no scene named \"Nowhere\""), std::string::npos);
  EXPECT_NE(Error("load 7").find("build index 7"), std::string::npos);
  // Both failed loads leave the scene from "load 0" in place.
  EXPECT_EQ(Value("scene")["name"], "Loading");
}

TEST_F(AutomationSessionTest, DescribesObjectsByPathAndType) {
  Value("load Menu");
  json tree = Value("tree");
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0]["name"], "Canvas");
  ASSERT_EQ(tree[0]["children"].size(), 2u);
  json hidden = tree[0]["children"][1];
  EXPECT_EQ(hidden["name"], "Hidden Panel");
  EXPECT_EQ(hidden["activeSelf"], false);
  EXPECT_EQ(hidden["components"], json({"Probe", "Probe"}));

  EXPECT_EQ(Value("tree Canvas/Play")["components"], json({"Probe"}));
  // Inactive objects are found too, each once.
  EXPECT_EQ(Value("find Probe"), json({"Canvas/Play", "Canvas/Hidden Panel"}));
  EXPECT_EQ(Value("find Nothing"), json::array());

  json got = Value("get Canvas/Play");
  EXPECT_EQ(got["position"], json({1.0, 2.0, 3.0}));
  EXPECT_EQ(got["active"], true);
  EXPECT_EQ(got["text"], "Play");
  EXPECT_EQ(got["interactable"], true);
  EXPECT_FALSE(got.contains("fillAmount"));
  EXPECT_EQ(got["center"], json({100.0, 50.0})) << "where a click would press";
  EXPECT_FALSE(Value("get Canvas").contains("center")) << "not a UI element";
  EXPECT_EQ(Value("get \"Canvas/Hidden Panel\"")["active"], false);

  EXPECT_NE(Error("get Canvas/Nope").find("no object at path \"Canvas/Nope\""), std::string::npos);
  EXPECT_NE(Error("tree Nope").find("no object"), std::string::npos);
}

TEST_F(AutomationSessionTest, SiblingsThatShareANameHaveUniquePathsEveryCommandReads) {
  Value("load Ride");
  // An index from 0 is added only where siblings share a name, so "Driver" and "Passengers" stay
  // plain.
  const json riders = {"Passengers/Passenger[0]", "Passengers/Passenger[1]", "Passengers/Passenger[2]"};
  EXPECT_EQ(Value("find Probe"), riders);

  json tree = Value("tree");
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0]["path"], "Passengers");
  std::vector<std::string> kids;
  for (const json& k : tree[0]["children"]) kids.push_back(k["path"]);
  EXPECT_EQ(kids, (std::vector<std::string>{"Passengers/Passenger[0]", "Passengers/Passenger[1]",
                                            "Passengers/Passenger[2]", "Passengers/Driver"}));
  EXPECT_EQ(tree[1]["path"], "Zone[0]");
  EXPECT_EQ(tree[2]["path"], "Zone[1]");

  for (int i = 0; i < 3; ++i) {
    json got = Value("get " + riders[i].get<std::string>());
    EXPECT_EQ(got["path"], riders[i]);
    EXPECT_EQ(got["position"], json({static_cast<double>(i), 0.0, 0.0}));
    EXPECT_EQ(Value("tree " + riders[i].get<std::string>())["path"], riders[i]);
  }
  EXPECT_EQ(Value("get Zone[1]")["position"], json({0.0, 0.0, 20.0}));
  EXPECT_EQ(Value("get Passengers/Driver")["path"], "Passengers/Driver");
  // A plain name still reaches the first of its kind.
  EXPECT_EQ(Value("get Passengers/Passenger")["path"], "Passengers/Passenger[0]");

  // The fake host answers every click with the same hit, so the test looks at whose centre was
  // asked for instead.
  Value("click Passengers/Passenger[2]");
  ASSERT_FALSE(host.centred.empty());
  EXPECT_EQ(host.centred.back()->Path(), "Passengers/Passenger[2]");
  EXPECT_EQ(host.centred.back()->transform().LocalPosition().x, 2.0f);

  // Past the end, not a number, empty, negative, and too big for 32 bits: each must fail and not
  // fall back to the first object of that name.
  for (const char* bad : {"Passengers/Passenger[3]", "Passengers/Passenger[x]", "Passengers/Passenger[]",
                          "Passengers/Passenger[-1]", "Zone[99999999999]"})
    EXPECT_NE(Error(std::string("get ") + bad).find("no object at path"), std::string::npos) << bad;
}

TEST_F(AutomationSessionTest, ClicksGoThroughTheHostAtTheControlCentre) {
  Value("load Menu");
  json v = Value("click Canvas/Play");
  EXPECT_EQ(v, json({{"x", 100.0}, {"y", 50.0}, {"hit", "Canvas/Play"}}));
  ASSERT_EQ(host.clicks.size(), 1u);

  EXPECT_NE(Error("click \"Canvas/Hidden Panel\"").find("not active"), std::string::npos);
  EXPECT_NE(Error("click Canvas").find("not a UI control"), std::string::npos);
  // Still one click: the two refused commands never reached the host.
  EXPECT_EQ(host.clicks.size(), 1u);
  EXPECT_EQ(Value("tap 10 20")["hit"], "Canvas/Play");
}

TEST_F(AutomationSessionTest, CallsRegisteredOperations) {
  Value("load Menu");
  Value("call Probe Ping");
  EXPECT_EQ(engine.FindByPath("Canvas/Play")->Get<Probe>()->pings, 1);
  EXPECT_NE(Error("call Probe Explode").find("no operation \"Explode\""), std::string::npos);
  EXPECT_NE(Error("call Ghost Ping").find("no live component of type \"Ghost\""), std::string::npos);
}

TEST_F(AutomationSessionTest, AdvancesTimeAndSetsTheTimeScale) {
  // The frame counter belongs to the process, so only the difference from this reading is
  // meaningful.
  long long start = Time::FrameCount();
  EXPECT_EQ(Value("frames 10"), start + 10);
  EXPECT_EQ(Value("timescale 0"), 0.0);
  // Unscaled time passes while the game is paused.
  double before = Time::UnscaledSinceStart();
  double after = Value("seconds 0.5");
  // The tolerance is one frame at 60 per second, as time moves in whole frames.
  EXPECT_NEAR(after - before, 0.5, 1.0 / 60);
  EXPECT_EQ(Value("timescale"), 0.0);
  EXPECT_EQ(Value("timescale 1"), 1.0);
}

TEST_F(AutomationSessionTest, ClockReadsAndMovesTheGamesTime) {
  Clock::Freeze(*Clock::ParseUtc("2026-12-24T15:20:00Z"));
  EXPECT_EQ(Value("clock"), "2026-12-24T15:20:00Z");
  // The argument is in hours: 15:20 on the 24th plus 36 hours is 03:20 on the 26th. Below, -0.25
  // takes off 15 minutes. The frozen clock keeps these replies exact.
  EXPECT_EQ(Value("clock advance 36"), "2026-12-26T03:20:00Z");
  EXPECT_EQ(Clock::FormatUtc(Clock::UtcNow()), "2026-12-26T03:20:00Z");
  EXPECT_EQ(Value("clock advance -0.25"), "2026-12-26T03:05:00Z");
  Clock::Reset();
}

TEST_F(AutomationSessionTest, LogReturnsLinesSinceTheLastLog) {
  // Drains whatever was logged before, so the next reply holds just the two lines written here.
  Value("log");
  Log::Info("first line");
  Log::Warning("second line");
  EXPECT_EQ(Value("log"), json({"first line", "second line"}));
  EXPECT_EQ(Value("log"), json::array());
}

TEST_F(AutomationSessionTest, AnalyticsEventsAreTheLastOnesWrittenOldestFirstAcrossRotations) {
  AnalyticsService& service = AnalyticsService::Instance();
  // The service is a singleton, so it is reset on entry and again at the end, before its folder is
  // deleted.
  service.Reset();
  EXPECT_NE(Error("analytics events").find("no analytics events file"), std::string::npos);
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ff-automation-analytics-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  service.UseFolder(dir.string());
  // The rotated file holds the older events and one broken line. The temporary stream closes at
  // the end of the statement, so the text is on disk before the session reads it.
  std::ofstream(dir / "analytics.jsonl.1") << "{\"event\":\"Old_1\"}\n{\"event\":\"Old_2\"}\nnot json\n";
  service.SetCollectionEnabled(true);
  service.LogEvent("New_1");
  service.LogEvent("New_2");
  // The readable events are Old_1, Old_2, New_1 and New_2. The last three drop Old_1, and the
  // broken line neither appears nor uses up a place.
  json v = Value("analytics events 3");
  EXPECT_EQ(v["collection"], true);
  EXPECT_EQ(v["file"], (dir / "analytics.jsonl").string());
  std::vector<std::string> names;
  for (const json& e : v["events"]) names.push_back(e["event"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Old_2", "New_1", "New_2"}));
  EXPECT_EQ(Value("analytics events")["events"].size(), 4u);
  service.Reset();
  std::filesystem::remove_all(dir);
}

TEST_F(AutomationSessionTest, MissingFacilitiesAndBadInputGiveErrorReplies) {
  // The base host, without FakeHost's overrides, offers none of these facilities.
  AutomationHost bare;
  AutomationSession s(engine, bare);
  for (const char* line :
       {"pref get int GameCoins", "screenshot out.png", "key Left press", "axis Vertical 1"}) {
    json r = json::parse(s.Execute(line));
    EXPECT_EQ(r["ok"], false) << line;
    EXPECT_NE(r["error"].get<std::string>().find("this run has no"), std::string::npos);
  }
  // Bytes that are not UTF-8 still give a reply that parses.
  EXPECT_NE(Error("get \xff\xfe").find("no object"), std::string::npos);
  // A lone lead byte of a two-byte character. By default nlohmann's dump throws on invalid UTF-8,
  // so echoing such input needs care.
  EXPECT_NE(Error("\xc3").find("unknown command"), std::string::npos);
}

TEST_F(AutomationSessionTest, RepliesHaveTheirFieldsInTheDocumentedOrder) {
  // Compares raw text, because a parsed json object keeps its keys sorted and would hide the order
  // in which they were written.
  EXPECT_EQ(session.Execute("timescale 1"), R"({"ok":true,"value":1.0})");
  EXPECT_EQ(session.Execute("load Nowhere"), R"({"ok":false,"error":"no scene named \"Nowhere\""})");
}

TEST_F(AutomationSessionTest, QuitFinishesTheSession) {
  EXPECT_FALSE(session.Finished());
  EXPECT_TRUE(Value("quit").is_null());
  EXPECT_TRUE(session.Finished());
  EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace

namespace {

// Lines made of real verbs, real paths and awkward arguments, in random order: every one gets a JSON reply.
TEST_F(AutomationSessionTest, RandomLinesAlwaysGetAReply) {
  Value("load Menu");
  // Includes an unclosed quote, a lone backslash, a byte that is not UTF-8, an empty word, 1e309,
  // which overflows a double, and 999999999999, which overflows 32 bits.
  const char* words[] = {"frames",      "seconds",
                         "scene",       "load",
                         "tree",        "find",
                         "get",         "click",
                         "tap",         "key",
                         "axis",        "type",
                         "slide",       "pref",
                         "log",         "timescale",
                         "call",        "screenshot",
                         "quit",        "clock",
                         "advance",     "Canvas",
                         "Canvas/Play", "\"Canvas/Hidden Panel\"",
                         "Probe",       "Ping",
                         "get",         "set",
                         "int",         "float",
                         "string",      "1",
                         "0",           "-1",
                         "2.5",         "1e309",
                         "nan",         "999999999999",
                         "\"",          "\\",
                         "\xff",        "",
                         "Menu",        "Loading",
                         "down",        "up",
                         "press",       "/",
                         "//",          "Canvas//Play"};
  // A fixed seed, so a failing line comes up again on the next run.
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    int n = 1 + int(rng() % 5);
    // One to five words, each followed by a space three times in four; otherwise the next word is
    // glued on, as in "getCanvas".
    for (int w = 0; w < n; ++w) line += std::string(words[rng() % std::size(words)]) + (rng() % 4 ? " " : "");
    // Skipped by their first letters: quit would end the session, and a line such as "frames
    // 999999999999" could run practically without end.
    if (line.rfind("quit", 0) == 0 || line.rfind("frames", 0) == 0 || line.rfind("seconds", 0) == 0) continue;
    std::string out = session.Execute(line);
    // With exceptions off, a bad reply comes back as discarded, so the assertion can print the
    // line that caused it.
    json r = json::parse(out, nullptr, false);
    ASSERT_FALSE(r.is_discarded()) << line << " -> " << out;
    // Must come before the next check, where "ok" is converted to bool; that conversion throws on
    // any other type.
    ASSERT_TRUE(r["ok"].is_boolean()) << line;
    ASSERT_TRUE(r["ok"] ? r.contains("value") : r["error"].is_string()) << line;
  }
}

}  // namespace
