/*
 * Proves that pictures and sounds kept in the on-disk bake cache come back equal to freshly made
 * ones, and only for the inputs they were made from. Picture tests compare reference paintings
 * with a first call that keeps an entry and a second that reads it, counting files to see which
 * happened. Sound tests count runs of the make function instead. The cache folder is shared static
 * state, so a test chooses its own folder before it keeps anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/art/AvatarArt.h"
#include "content/art/MenuArt.h"
#include "content/art/ModelPicture.h"
#include "content/art/ProceduralSounds.h"
#include "content/art/TaskArt.h"
#include "engine/audio/AudioClip.h"
#include "engine/storage/BakeCache.h"
#include "engine/ui/Sprite.h"
#include "tests/support/TempDir.h"

namespace ff {
namespace {

namespace fs = std::filesystem;

class BakedArt : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BakeCache::BuildId().empty())
      GTEST_SKIP() << "this test program has no build id, so the cache is off";
  }
  // The folder setting outlives the fixture, so without this reset a later test would inherit this
  // test's folder.
  void TearDown() override { BakeCache::UseFolder(""); }
  size_t Entries() const {
    size_t n = 0;
    std::error_code ec;
    // The error_code forms keep a missing folder from throwing: a failed open or step ends the
    // loop, so a folder not yet created counts as 0.
    for (auto it = fs::directory_iterator(BakeCache::BuildFolder(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
      ++n;
    return n;
  }

  testing::TempDir dir;
};

ModelPicture::Shot OneTriangle(Color color) {
  ModelPicture::Shot shot;
  shot.triangles.push_back({{{-1, -1, 2}, {1, -1, 2}, {0, 1, 3}}, color});
  return shot;
}

// Each painter with two inputs that give different pictures: the kept picture of one must never stand in for
// the other, and a kept picture must be the painted one, pixel for pixel.
TEST_F(BakedArt, AKeptPictureIsThePaintedOneAndOnlyForItsOwnInputs) {
  // The two variants of a painter differ in a single input, such as the accent colour or the
  // height of the last map point. An input left out of the cache key would make variant 1 read
  // back variant 0's picture.
  struct Painter {
    const char* name;
    std::function<std::vector<uint8_t>(int variant)> paint;
  } painters[] = {
      {"avatar portrait",
       [](int v) {
         AvatarArt::Look look;
         look.species = "trike";
         if (v) look.accent = Color::FromBytes(200, 40, 40);
         return AvatarArt::Portrait("a", look, 96)->pixels;
       }},
      {"task picture", [](int v) { return TaskArt::Picture(v ? "flag" : "trophy", 64)->pixels; }},
      {"park map",
       [](int v) {
         return MenuArt::ParkMap("m", 160, 90, {{0, 80}, {60, 40}, {150, v ? 70.0f : 20.0f}}, 5)->pixels;
       }},
      {"model picture",
       [](int v) {
         return ModelPicture::PaintKept(
             OneTriangle(v ? Color(0.2f, 0.3f, 0.9f, 1) : Color(0.9f, 0.3f, 0.2f, 1)), 40, 30);
       }},
  };
  for (const Painter& p : painters) {
    SCOPED_TRACE(p.name);
    BakeCache::UseFolder("");
    const std::vector<uint8_t> painted0 = p.paint(0), painted1 = p.paint(1);
    ASSERT_FALSE(painted0.empty());
    // If both variants looked alike, a mixed-up entry would pass unnoticed.
    ASSERT_NE(painted0, painted1);

    // A folder for each painter makes the count start at 0, so it goes 1, 1, 2 over the three
    // calls below.
    BakeCache::UseFolder(dir.Path() + "/" + p.name);
    EXPECT_EQ(p.paint(0), painted0);  // painted and kept
    EXPECT_EQ(Entries(), 1u);
    EXPECT_EQ(p.paint(0), painted0);  // read back
    EXPECT_EQ(Entries(), 1u);
    EXPECT_EQ(p.paint(1), painted1);
    EXPECT_EQ(Entries(), 2u);
  }
}

TEST_F(BakedArt, AKeptSoundIsTheMadeOne) {
  BakeCache::UseFolder(dir.Path());
  const std::shared_ptr<AudioClip> music = ProceduralSounds::MenuMusic();
  int makes = 0;
  auto make = [&] {
    ++makes;
    return music;
  };
  ProceduralSounds::Kept("test music", make);
  const std::shared_ptr<AudioClip> read = ProceduralSounds::Kept("test music", make);
  EXPECT_EQ(makes, 1);
  ASSERT_NE(read, nullptr);
  // A different object with equal contents shows that the clip was rebuilt from the entry, not
  // handed back from memory.
  EXPECT_NE(read, music);
  EXPECT_EQ(read->Name(), music->Name());
  EXPECT_EQ(read->Channels(), 1);
  EXPECT_EQ(read->SampleRate(), ProceduralSounds::kSampleRate);
  EXPECT_EQ(read->S16(), music->S16());
}

// A sound entry is only believed up to what a kept clip can hold: a longer one (crafted, since the game never
// keeps one) is not read, and the sound is made again.
TEST_F(BakedArt, ASoundEntryLongerThanAClipCanBeIsNotRead) {
  BakeCache::UseFolder(dir.Path());
  const uint32_t nameSize = 4;
  const size_t samples = size_t(ProceduralSounds::kMaxKeptSeconds + 1) * ProceduralSounds::kSampleRate;
  // The entry is laid out as a 4-byte name length, 4 bytes of name, then 16-bit samples lasting
  // one second more than the limit.
  std::vector<uint8_t> crafted(sizeof nameSize + nameSize + samples * sizeof(int16_t), 1);
  std::memcpy(crafted.data(), &nameSize, sizeof nameSize);
  // These parts must match the key that Kept looks up; otherwise the entry would just be missed
  // and the length limit never tried.
  BakeCache::Key key("procedural sound");
  key.Add("test long").Add(ProceduralSounds::kSampleRate);
  ASSERT_TRUE(BakeCache::Write(key, crafted));
  const std::shared_ptr<AudioClip> made = ProceduralSounds::Click();
  int makes = 0;
  const std::shared_ptr<AudioClip> read = ProceduralSounds::Kept("test long", [&] {
    ++makes;
    return made;
  });
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(read, made);
}

}  // namespace
}  // namespace ff
