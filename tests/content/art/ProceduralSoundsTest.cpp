/*
 * Generates the procedural sound clips and checks their samples: name, format, length, loudness
 * and a quiet ending. One table drives the general checks, and a second test covers what only
 * looping music needs, a smooth seam and a whole number of beats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "content/art/ProceduralSounds.h"
#include "engine/audio/AudioClip.h"

namespace ff {
namespace {

struct ClipCase {
  const char* name;
  std::function<std::shared_ptr<AudioClip>()> make;
  // Both bounds are inclusive.
  double minSeconds, maxSeconds;
};

TEST(ProceduralSounds, ClipsAreAudibleCleanAndOfTheirLength) {
  const ClipCase cases[] = {
      {"click", ProceduralSounds::Click, 0.02, 0.08},
      {"unlock", ProceduralSounds::Unlock, 0.3, 0.6},
      {"upgrade", ProceduralSounds::Upgrade, 0.4, 0.8},
      {"here_we_go", ProceduralSounds::HereWeGo, 0.6, 1.2},
      {"footstep", ProceduralSounds::Footstep, 0.05, 0.15},
      {"menu_music", ProceduralSounds::MenuMusic, 6, 12},
  };
  for (const ClipCase& c : cases) {
    auto clip = c.make();
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->Name(), c.name);
    EXPECT_EQ(clip->Channels(), 1) << c.name;
    EXPECT_EQ(clip->SampleRate(), ProceduralSounds::kSampleRate) << c.name;
    EXPECT_GE(clip->LengthSeconds(), c.minSeconds) << c.name;
    EXPECT_LE(clip->LengthSeconds(), c.maxSeconds) << c.name;
    std::vector<int16_t> s = clip->ToS16();
    ASSERT_FALSE(s.empty()) << c.name;
    int peak = 0;
    // Widening to int first matters for -32768, whose magnitude 32768 does not fit in 16 bits. It
    // then fails the upper limit below as it should.
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 12000) << c.name << " is too quiet";
    EXPECT_LT(peak, 32767) << c.name << " clips";
    // No click at the end: the last sample is close to silence.
    EXPECT_LT(std::abs(int(s.back())), 600) << c.name;
  }
}

TEST(ProceduralSounds, MenuMusicLoopsWithoutAJump) {
  std::vector<int16_t> s = ProceduralSounds::MenuMusic()->ToS16();
  ASSERT_GT(s.size(), 2u);
  // When the clip loops, the last sample is followed directly by the first, so a large step
  // between them would be heard as a click.
  EXPECT_LT(std::abs(int(s.front()) - int(s.back())), 600);
  // A whole number of beats at 112 per minute.
  double beats = ProceduralSounds::MenuMusic()->LengthSeconds() / (60.0 / 112.0);
  // One beat lasts 60 / 112 = 0.5357 s, so 16 beats would take 8.571 s. A fraction of a beat would
  // make the rhythm stumble at each repeat.
  EXPECT_NEAR(beats, std::round(beats), 1e-3);
}

}  // namespace
}  // namespace ff
