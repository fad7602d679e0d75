/*
 * Checks that the command line option and the automation command for the autopilot agree on each
 * listed run count, by feeding the same value to both parsers.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "app/AutomationParser.h"

namespace ff {
namespace {

TEST(AutopilotRuns, CommandLineAndAutomationTakeAWholePositiveNumber) {
  struct Case {
    const char* value;
    bool ok;
  };
  const Case cases[] = {{"3", true},  {"1", true},    {"0", false}, {"-2", false},
                        {"x", false}, {"2.5", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    AppOptions::Result opt = AppOptions::Parse({"--headless", "--autopilot", c.value});
    EXPECT_EQ(opt.Ok(), c.ok) << opt.error;
    // The value is converted only in accepted cases, since std::stoi throws on "x" and on the
    // empty string.
    if (c.ok) {
      EXPECT_EQ(*opt.options.autopilot, std::stoi(c.value));
    }
    auto cmd = AutomationParser::Parse(std::string("autopilot ") + c.value);
    EXPECT_EQ(cmd.Ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(cmd.command.kind, AutomationCommand::Kind::Autopilot);
      EXPECT_EQ(cmd.command.count, std::stoi(c.value));
    }
  }
  EXPECT_FALSE(AppOptions::Parse({"--autopilot"}).Ok());
  EXPECT_FALSE(AutomationParser::Parse("autopilot").Ok());
  EXPECT_FALSE(AutomationParser::Parse("autopilot 1 2").Ok());
  // The automation command also has an upper bound, which 1001 exceeds.
  EXPECT_FALSE(AutomationParser::Parse("autopilot 1001").Ok());
}

}  // namespace
}  // namespace ff
