/*
 * Checks that particle presets are read from the content folder with their tuned values, and that
 * bad names or fields fall back to defaults with a line in the log. The second test points the
 * shared content folder at a temporary one and must put the shipped folder back, since later
 * lookups go through the same setting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "content/common/ContentData.h"
#include "content/common/ParticlePresets.h"
#include "engine/core/Log.h"

namespace ff {
namespace {

// The shipped presets keep the values the effects were tuned with.
TEST(ParticlePresets, ShippedPresetsHoldTheirTunedValues) {
  ParticleSettings coins = ParticlePresets::Named("Coins");
  EXPECT_EQ(coins.maxParticles, 64);
  EXPECT_FLOAT_EQ(coins.duration, 0.25f);
  EXPECT_FLOAT_EQ(coins.lifeMin, 0.8f);
  EXPECT_FLOAT_EQ(coins.lifeMax, 1.2f);
  EXPECT_EQ(coins.colorStart, Color::FromBytes(255, 204, 51));
  EXPECT_EQ(coins.colorEnd, Color(1, 0.75f, 0.1f, 0.2f));
  EXPECT_EQ(coins.shape, ParticleSettings::Shape::Disc);

  ParticleSettings marker = ParticlePresets::Named("ZoneMarker");
  EXPECT_TRUE(marker.loop);
  EXPECT_EQ(marker.gravity, Vec3::Zero());
  EXPECT_FLOAT_EQ(marker.emitRadius, 2.0f);
  EXPECT_EQ(marker.colorStart, Color::FromBytes(64, 224, 208, 220));

  ParticleSettings sparks = ParticlePresets::Named("Sparks");
  EXPECT_EQ(sparks.shape, ParticleSettings::Shape::Square);
  EXPECT_EQ(sparks.colorEnd, Color(1, 0.4f, 0.1f, 0));
}

// An unknown name, or a folder whose file gives no presets, is said in the log and leaves the defaults.
TEST(ParticlePresets, UnknownNamesAndBrokenFilesGiveDefaultsAndSaySo) {
  // The capture has to be in place before the lookups whose messages it checks.
  LogCapture log;
  ParticleSettings none = ParticlePresets::Named("Fireworks");
  EXPECT_TRUE(log.Contains("no particle preset named \"Fireworks\""));
  EXPECT_EQ(none.maxParticles, ParticleSettings{}.maxParticles);

  const std::string shipped = ContentData::Folder();
  // The process id keeps test programs running at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("ff-particles-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // One good field beside one bad one: the rate of 5 must be kept while the unknown shape falls
  // back to Square, so a bad field does not discard its preset.
  std::ofstream(dir / "particles.json") << R"({"presets": {"Coins": {"shape": "star", "rate": 5}}})";
  ContentData::SetFolder(dir.string());
  ParticleSettings broken = ParticlePresets::Named("Coins");
  EXPECT_FLOAT_EQ(broken.rate, 5);
  EXPECT_EQ(broken.shape, ParticleSettings::Shape::Square);
  EXPECT_TRUE(log.Contains("shape"));
  ContentData::SetFolder(shipped);
  EXPECT_EQ(ParticlePresets::Named("Coins").maxParticles, 64);  // the shipped file is read again
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ff
