/*
 * Pins down which automation lines and program flags are accepted, what they fill in, and how bad
 * ones are refused. Most checks are tables: a loop parses one input at a time and compares the
 * outcome with its row. Accepted input is checked field by field, refused input only for failure
 * and a fragment of the message, so the rest of the wording may change freely.
 */
#include <gtest/gtest.h>

#include <array>

#include "app/AppOptions.h"
#include "app/AutomationParser.h"

using namespace ff;
using Kind = AutomationCommand::Kind;

namespace {

// A row's check looks at the fields its command fills; it is null where the kind alone says
// everything, as for "scene" or "quit". The rows also fix edge cases: spaces around a line are
// ignored, 0 frames is legal, and "analytics events" without a count means 100.
TEST(AutomationParser, AcceptsEveryCommandWithItsArguments) {
  struct Case {
    const char* line;
    Kind kind;
    std::function<void(const AutomationCommand&)> check;
  } cases[] = {
      {"frames 30", Kind::Frames, [](auto& c) { EXPECT_EQ(c.count, 30); }},
      {"  frames 0  ", Kind::Frames, [](auto& c) { EXPECT_EQ(c.count, 0); }},
      {"seconds 1.5", Kind::Seconds, [](auto& c) { EXPECT_DOUBLE_EQ(c.number, 1.5); }},
      {"scene", Kind::Scene, nullptr},
      {"load Menu", Kind::Load,
       [](auto& c) {
         EXPECT_EQ(c.name, "Menu");
         // A load argument lands in either name or index. "Menu" must leave index unset, while
         // "load 2" in the next row must set it; there value_or(-1) turns a missing index into a
         // plain mismatch.
         EXPECT_FALSE(c.index);
       }},
      {"load 2", Kind::Load, [](auto& c) { EXPECT_EQ(c.index.value_or(-1), 2); }},
      {"tree", Kind::Tree, [](auto& c) { EXPECT_EQ(c.path, ""); }},
      {"tree Canvas/Hud", Kind::Tree, [](auto& c) { EXPECT_EQ(c.path, "Canvas/Hud"); }},
      {"find CarController", Kind::Find, [](auto& c) { EXPECT_EQ(c.name, "CarController"); }},
      {"get \"Canvas/Play Button\"", Kind::Get, [](auto& c) { EXPECT_EQ(c.path, "Canvas/Play Button"); }},
      {"click Canvas/Play", Kind::Click, [](auto& c) { EXPECT_EQ(c.path, "Canvas/Play"); }},
      {"tap 960 540.5", Kind::Tap,
       [](auto& c) {
         EXPECT_EQ(c.x, 960);
         // Coordinates may be fractional. 540.5 has an exact binary form, so plain equality is
         // enough.
         EXPECT_EQ(c.y, 540.5);
       }},
      {"key Left down", Kind::Key,
       [](auto& c) {
         EXPECT_EQ(c.name, "Left");
         EXPECT_EQ(c.keyAction, AutomationCommand::KeyAction::Down);
       }},
      {"key Space press", Kind::Key,
       [](auto& c) { EXPECT_EQ(c.keyAction, AutomationCommand::KeyAction::Press); }},
      {"axis Horizontal -0.5", Kind::Axis,
       [](auto& c) {
         EXPECT_EQ(c.name, "Horizontal");
         EXPECT_DOUBLE_EQ(c.number, -0.5);
       }},
      {"type Canvas/Name  Rex the  Driver ", Kind::Type,
       [](auto& c) {
         EXPECT_EQ(c.path, "Canvas/Name");
         // The text is the rest of the line after the path: outer spaces go, but the double space
         // inside stays. The next row shows that quotes keep the outer spaces as well.
         EXPECT_EQ(c.text, "Rex the  Driver");
       }},
      {"type Canvas/Name \"  padded \"", Kind::Type, [](auto& c) { EXPECT_EQ(c.text, "  padded "); }},
      {"slide Canvas/Volume 0.25", Kind::Slide,
       [](auto& c) {
         EXPECT_EQ(c.path, "Canvas/Volume");
         EXPECT_DOUBLE_EQ(c.number, 0.25);
       }},
      {"pref get int GameCoins", Kind::PrefGet,
       [](auto& c) {
         EXPECT_EQ(c.prefKind, AutomationCommand::PrefKind::Int);
         EXPECT_EQ(c.name, "GameCoins");
       }},
      {"pref set int GameCoins -42", Kind::PrefSet, [](auto& c) { EXPECT_EQ(c.count, -42); }},
      {"pref set float Sensitivity 0.75", Kind::PrefSet, [](auto& c) { EXPECT_DOUBLE_EQ(c.number, 0.75); }},
      {"pref set string PlayerName Rex  T. Rex", Kind::PrefSet,
       [](auto& c) {
         EXPECT_EQ(c.prefKind, AutomationCommand::PrefKind::String);
         // The value runs to the end of the line without quotes, inner spaces included. An empty
         // value has to be written as "", as the row below does; leaving it out is an error in the
         // rejection table.
         EXPECT_EQ(c.text, "Rex  T. Rex");
       }},
      {"pref set string PlayerName \"\"", Kind::PrefSet, [](auto& c) { EXPECT_EQ(c.text, ""); }},
      {"log", Kind::Log, nullptr},
      {"timescale", Kind::TimeScale, [](auto& c) { EXPECT_FALSE(c.hasNumber); }},
      {"timescale 0", Kind::TimeScale,
       [](auto& c) {
         // The flag separates a given 0 from no argument at all, which the bare "timescale" row
         // checks from the other side.
         EXPECT_TRUE(c.hasNumber);
         EXPECT_EQ(c.number, 0);
       }},
      {"call GameManager Home", Kind::Call,
       [](auto& c) {
         EXPECT_EQ(c.name, "GameManager");
         EXPECT_EQ(c.operation, "Home");
       }},
      {"screenshot \"/tmp/a b.png\"", Kind::Screenshot, [](auto& c) { EXPECT_EQ(c.path, "/tmp/a b.png"); }},
      {"analytics events", Kind::AnalyticsEvents, [](auto& c) { EXPECT_EQ(c.count, 100); }},
      {"analytics events 5", Kind::AnalyticsEvents, [](auto& c) { EXPECT_EQ(c.count, 5); }},
      {"clock", Kind::Clock, [](auto& c) { EXPECT_FALSE(c.hasNumber); }},
      {"clock advance -24.5", Kind::Clock,
       [](auto& c) {
         EXPECT_TRUE(c.hasNumber);
         // Clock steps are in hours and may be negative or fractional, so a test can also move
         // time back.
         EXPECT_EQ(c.number, -24.5);
       }},
      {"ad", Kind::Ad, [](auto& c) { EXPECT_EQ(c.name, ""); }},
      {"ad close", Kind::Ad, [](auto& c) { EXPECT_EQ(c.name, "close"); }},
      {"ad foreground", Kind::Ad, [](auto& c) { EXPECT_EQ(c.name, "foreground"); }},
      {"quit", Kind::Quit, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = AutomationParser::Parse(c.line);
    // Stops the whole test at the first refused line, since the fields of a failed parse are not
    // worth comparing. The rows after it then go unchecked.
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.command.kind, c.kind);
    if (c.check) c.check(r.command);
  }
}

// Several rows sit just past a limit: 2147483648 is one more than a 32-bit int holds, and 1e39 and
// -3.5e38 lie outside the float range of about 3.4e38 either way. Others show that command names
// are case-sensitive, that "nan" and "inf" do not pass as numbers, and that surplus words are
// refused rather than dropped.
TEST(AutomationParser, RejectsBadLinesWithAMessage) {
  struct Case {
    const char* line;
    const char* errorPart;
  } cases[] = {
      {"", "empty"},
      {"   ", "empty"},
      {"jump 3", "unknown command \"jump\""},
      {"FRAMES 3", "unknown command"},
      {"frames", "usage: frames N"},
      {"frames -1", "whole number"},
      {"frames 2.5", "whole number"},
      {"frames 99999999999999999999", "whole number"},
      {"frames 3 4", "usage"},
      {"seconds nan", "number"},
      {"seconds inf", "number"},
      {"seconds -1", "number"},
      {"scene now", "no arguments"},
      {"load", "usage: load"},
      {"load -1", "usage"},
      {"get", "needs one path"},
      {"get \"unterminated", "unterminated quote"},
      {"tap 10", "two numbers"},
      {"tap x 10", "numbers"},
      {"key Left sideways", "down, up or press"},
      {"key Left", "usage"},
      {"axis Horizontal", "usage"},
      {"axis Horizontal fast", "number"},
      {"type Canvas/Name", "usage"},
      {"slide Canvas/Volume high", "number"},
      {"pref", "get or set"},
      {"pref delete int A", "get or set"},
      {"pref get bool A", "int, float or string"},
      {"pref get int", "kind and a key"},
      {"pref get int A extra", "kind and a key only"},
      {"pref set int A", "32-bit"},
      {"pref set int A 1.5", "32-bit"},
      {"pref set int A 2147483648", "32-bit"},
      {"pref set float A x", "number"},
      {"pref set float A 1e39", "float range"},
      {"pref set float A -3.5e38", "float range"},
      {"pref set string A", "write \"\""},
      {"timescale -1", "0 to 100"},
      {"call GameManager", "usage"},
      {"screenshot", "file name"},
      {"analytics", "usage: analytics events [N]"},
      {"analytics properties", "usage"},
      {"analytics events 0", "from 1 to"},
      {"analytics events many", "from 1 to"},
      {"analytics events 3 4", "usage"},
      {"screenshot /tmp/a b.png", "file name"},  // spaces need quotes
      {"quit now", "no arguments"},
      {"ad open", "close, background, foreground, blur or focus"},
      {"ad close now", "at most one word"},
      {"clock advance", "advance and a number"},
      {"clock back 3", "advance and a number"},
      {"clock advance soon", "hours must be a number"},
      {"clock advance 1e12", "hours must be a number"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = AutomationParser::Parse(c.line);
    EXPECT_FALSE(r.Ok());
    // The full message is printed on a mismatch, so a changed wording can be told from a wrong
    // kind of error.
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
}

TEST(AutomationParser, QuotedWordsKeepSpacesAndEscapes) {
  std::vector<std::string> words;
  // The raw string hands the backslashes to the splitter as typed. Inside quotes, a backslash and
  // a quote give a quote, two backslashes give one, and "" still counts as a word, which makes
  // five words in all.
  ASSERT_TRUE(AutomationParser::SplitWords(R"(a "b c" "d\"e" "f\\g" "")", words));
  EXPECT_EQ(words, (std::vector<std::string>{"a", "b c", "d\"e", "f\\g", ""}));
  // Only the failure is checked; what words holds after it is left open.
  EXPECT_FALSE(AutomationParser::SplitWords("\"open", words));
}

TEST(AppOptions, ParsesFlagsAndRejectsBadOnes) {
  // Flags without a value stand directly before other flags here, so a parser that took "--window"
  // as the value of "--automation" would fail the checks below.
  auto ok = AppOptions::Parse({"--headless", "--frames", "120", "--screenshot", "out.png", "--scene",
                               "Gameplay", "--data-dir", "/tmp/d", "--seed", "7", "--automation", "--window",
                               "800x600", "--safe-area", "40,0,40,12"});
  ASSERT_TRUE(ok.Ok()) << ok.error;
  EXPECT_TRUE(ok.options.headless);
  EXPECT_TRUE(ok.options.automation);
  EXPECT_EQ(ok.options.frames.value_or(-1), 120);
  EXPECT_EQ(ok.options.screenshot, "out.png");
  EXPECT_EQ(ok.options.scene, "Gameplay");
  EXPECT_EQ(ok.options.dataDir, "/tmp/d");
  EXPECT_EQ(ok.options.seed.value_or(0), 7u);
  EXPECT_EQ(ok.options.windowWidth, 800);
  EXPECT_EQ(ok.options.windowHeight, 600);
  // The order is left, top, right, bottom: 40 at both sides, 0 at the top and 12 at the bottom.
  EXPECT_EQ(ok.options.safeArea, (std::array<int, 4>{40, 0, 40, 12}));

  auto none = AppOptions::Parse({});
  ASSERT_TRUE(none.Ok());
  EXPECT_FALSE(none.options.headless);
  // No arguments at all is valid, and the frame count then stays unset instead of reading as some
  // number.
  EXPECT_FALSE(none.options.frames);

  // Some rows are well formed but out of bounds, such as the window of 100x100 or the inset of
  // 2001. Others have the wrong shape: three or five insets, an empty one, or a number with a
  // trailing letter.
  struct Case {
    std::vector<std::string> args;
    const char* errorPart;
  } bad[] = {
      {{"--fast"}, "unknown option \"--fast\""},
      {{"--frames"}, "needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames", "-5"}, "whole number"},
      {{"--frames", "5x"}, "whole number"},
      {{"--seed", "-1"}, "whole number"},
      {{"--scene", ""}, "not empty"},
      {{"--data-dir"}, "needs a value"},
      {{"--window", "800"}, "WIDTHxHEIGHT"},
      {{"--window", "100x100"}, "WIDTHxHEIGHT"},
      {{"--window", "800x-600"}, "WIDTHxHEIGHT"},
      {{"--safe-area", "40,0,40"}, "LEFT,TOP,RIGHT,BOTTOM"},
      {{"--safe-area", "40,0,40,0,0"}, "LEFT,TOP,RIGHT,BOTTOM"},
      {{"--safe-area", "40,,40,0"}, "LEFT,TOP,RIGHT,BOTTOM"},
      {{"--safe-area", "-1,0,0,0"}, "LEFT,TOP,RIGHT,BOTTOM"},
      {{"--safe-area", "0,0,0,2001"}, "LEFT,TOP,RIGHT,BOTTOM"},
      {{"headless"}, "unknown option"},
  };
  for (auto& c : bad) {
    // Needs at least one argument in each row. It names only the flag, so rows sharing a flag are
    // told apart by the messages printed below.
    SCOPED_TRACE(c.args[0]);
    auto r = AppOptions::Parse(c.args);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
}

}  // namespace
