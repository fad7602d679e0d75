/*
 * Loads the shipped scene data and expects a silent log, then loads a deliberately bad drive file
 * and expects usable values plus a logged message.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "content/common/ContentData.h"
#include "content/readers/FrontEndData.h"
#include "content/readers/TestDriveData.h"
#include "content/scenes/ParkEnvironment.h"
#include "engine/core/Log.h"

using namespace ff;

namespace {

TEST(SceneData, ShippedFilesLoadCleanly) {
  // Must exist before the loads, since their messages are what it collects.
  LogCapture log;
  TestDriveData drive = TestDriveData::Load(ContentData::Path("test_drive.json"));
  FrontEndData front = FrontEndData::Load(ContentData::Folder());
  ParkEnvironment::Sets env = ParkEnvironment::Load(ContentData::Path("environment.json"));
  // Each captured line becomes its own failure, so one run shows them all.
  for (auto& line : log.Lines()) ADD_FAILURE() << line;
  EXPECT_EQ(env.night.light, Color::FromHex("#7080c4").value());
  EXPECT_FALSE(drive.roads.empty());
  int obstacles = 0;
  for (auto& p : drive.props) obstacles += (p.kind == "box" || p.kind == "crate");
  EXPECT_GT(obstacles, 0);
  EXPECT_EQ(front.locations.size(), 5u);
}

TEST(SceneData, KeepsValuesInRangeWhereZeroWouldBreakTheCar) {
  // A car with no mass or wheels of no size cannot be simulated; the loader keeps them usable.
  char path[] = "/tmp/ff-drive-XXXXXX.json";
  // The 5 is the length of ".json", the suffix to keep; mkstemps writes the chosen name back into
  // path, which therefore has to be a writable array.
  int fd = mkstemps(path, 5);
  ASSERT_GE(fd, 0);
  std::string text = R"({"car": {"mass": 0, "wheelRadius": -1}, "roads": "none"})";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  LogCapture log;
  TestDriveData d = TestDriveData::Load(path);
  // The data is already in d, so the file can go before any check.
  std::remove(path);
  EXPECT_GT(d.car.tuning.mass, 0);
  EXPECT_GT(d.car.tuning.wheelRadius, 0);
  EXPECT_TRUE(d.roads.empty());
  EXPECT_TRUE(log.Contains("field \"roads\" must be an array"));
}

}  // namespace
