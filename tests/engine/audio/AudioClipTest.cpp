/*
 * Checks how a clip counts its length, turns float samples into 16-bit ones and makes deferred
 * samples. The clips are built in memory from short vectors, so no sound device takes part. The
 * deferred tests hand over a callback that counts its own runs, then compare that count with what
 * the readers got.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

using namespace ff;

TEST(AudioClipTest, LengthCountsFramesPerChannel) {
  auto mono = AudioClip::FromS16("m", 8000, 1, std::vector<int16_t>(4000));
  auto stereo = AudioClip::FromFloat("s", 8000, 2, std::vector<float>(4000));
  // 4000 mono samples at 8000 Hz are 4000 frames, or 0.5 s; the same number in stereo pairs up
  // into 2000 frames, or 0.25 s.
  EXPECT_DOUBLE_EQ(mono->LengthSeconds(), 0.5);
  EXPECT_DOUBLE_EQ(stereo->LengthSeconds(), 0.25);
  EXPECT_EQ(stereo->FrameCount(), 2000);
  auto bad = AudioClip::FromS16("b", 0, 7, std::vector<int16_t>(44100));
  EXPECT_EQ(bad->SampleRate(), 44100);
  EXPECT_EQ(bad->Channels(), 1);
}

TEST(AudioClipTest, FloatsConvertToS16Clamped) {
  auto c = AudioClip::FromFloat("f", 44100, 1, {0.0f, 0.5f, -1.0f, 2.0f, -3.0f, std::nanf("")});
  // The scale is 32767: 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767, not -32768. NaN
  // becomes silence.
  EXPECT_EQ(c->ToS16(), (std::vector<int16_t>{0, 16384, -32767, 32767, -32767, 0}));
}

TEST(AudioClipTest, DeferredSamplesAreMadeOnceWhenFirstReadAndKeepTheLength) {
  struct Case {
    const char* what;
    size_t made;  // samples make gives, for a stereo clip of 3 frames
    std::vector<int16_t> want;
  };
  const Case cases[] = {
      {"exact", 6, {1, 2, 3, 4, 5, 6}},
      {"short, padded with silence", 4, {1, 2, 3, 4, 0, 0}},
      {"long, cut", 9, {1, 2, 3, 4, 5, 6}},
      {"nothing", 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int calls = 0;
    auto clip = AudioClip::Deferred("d", 3, 2, 3, [&] {
      ++calls;
      std::vector<int16_t> s(c.made);
      for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(i + 1);
      return s;
    });
    EXPECT_FALSE(clip->SamplesMade()) << c.what;
    EXPECT_EQ(clip->FrameCount(), 3) << c.what;
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 1.0) << c.what;
    // The length comes from the declared 3 frames at 3 Hz, so asking for it must not run the
    // callback.
    EXPECT_EQ(calls, 0) << c.what;
    EXPECT_EQ(clip->ToS16(), c.want) << c.what;
    EXPECT_EQ(clip->S16(), c.want) << c.what;
    EXPECT_TRUE(clip->SamplesMade()) << c.what;
    EXPECT_EQ(clip->FrameCount(), 3) << c.what;
    EXPECT_EQ(calls, 1) << c.what;
  }
}

TEST(AudioClipTest, DeferredSamplesReadFromManyThreadsAreMadeOnce) {
  std::atomic<int> calls = 0;
  auto clip = AudioClip::Deferred("d", 44100, 1, 1000, [&] {
    ++calls;
    // Holds the first call open so the other readers can arrive while the samples are still being
    // made.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::vector<int16_t>(1000, 7);
  });
  std::vector<std::thread> readers;
  std::atomic<int> right = 0;
  for (int i = 0; i < 4; ++i)
    readers.emplace_back([&] {
      const std::vector<int16_t>& s = clip->S16();
      if (s.size() == 1000 && s.front() == 7 && s.back() == 7) ++right;
    });
  for (auto& t : readers) t.join();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(right, 4);
}
