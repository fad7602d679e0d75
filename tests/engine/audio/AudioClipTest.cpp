/*
 * Checks how clips built from raw samples report their length and convert to 16-bit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"

using namespace ff;

TEST(AudioClipTest, LengthCountsFramesPerChannel) {
  auto mono = AudioClip::FromS16("m", 8000, 1, std::vector<int16_t>(4000));
  auto stereo = AudioClip::FromFloat("s", 8000, 2, std::vector<float>(4000));
  EXPECT_DOUBLE_EQ(mono->LengthSeconds(), 0.5);
  // 4000 samples over 2 channels make 2000 frames, which last 0.25 s at 8000 per second.
  EXPECT_DOUBLE_EQ(stereo->LengthSeconds(), 0.25);
  EXPECT_EQ(stereo->FrameCount(), 2000);
  auto bad = AudioClip::FromS16("b", 0, 7, std::vector<int16_t>(44100));
  EXPECT_EQ(bad->SampleRate(), 44100);
  EXPECT_EQ(bad->Channels(), 1);
}

TEST(AudioClipTest, FloatsConvertToS16Clamped) {
  auto c = AudioClip::FromFloat("f", 44100, 1, {0.0f, 0.5f, -1.0f, 2.0f, -3.0f, std::nanf("")});
  // 0.5 * 32767 = 16383.5 rounds up to 16384, and NaN becomes 0.
  EXPECT_EQ(c->ToS16(), (std::vector<int16_t>{0, 16384, -32767, 32767, -32767, 0}));
}
