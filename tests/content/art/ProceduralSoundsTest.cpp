#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 12000) << c.name << " is too quiet";
    EXPECT_LT(peak, 32767) << c.name << " clips";
    // No click at the end: the last sample is close to silence.
    EXPECT_LT(std::abs(int(s.back())), 600) << c.name;
  }
}

// Kept before the other music tests: a piece is made once per process, and a piece made earlier is not
// deferred.
TEST(ProceduralSounds, MusicMadeWhenReadIsTimedAtOnceAndSoundsToItsEnd) {
  ProceduralSounds::SetMusicMadeWhenRead(true);
  const std::function<std::shared_ptr<AudioClip>()> pieces[] = {
      ProceduralSounds::MenuMusic, ProceduralSounds::DrivingMusic, ProceduralSounds::ChaseMusic,
      ProceduralSounds::ResultMusic};
  for (const auto& make : pieces) {
    auto clip = make();
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE(clip->Name());
    if (clip->SamplesMade()) continue;  // made by an earlier test in this process
    EXPECT_GT(clip->LengthSeconds(), 4.0);
    const int64_t frames = clip->FrameCount();
    const std::vector<int16_t>& s = clip->S16();
    EXPECT_TRUE(clip->SamplesMade());
    ASSERT_EQ(int64_t(s.size()), frames);
    // A length worked out apart from the synthesis would show as silence padded at the end.
    int lastPeak = 0;
    for (size_t i = s.size() - size_t(ProceduralSounds::kSampleRate) / 4; i < s.size(); ++i)
      lastPeak = std::max(lastPeak, std::abs(int(s[i])));
    EXPECT_GT(lastPeak, 2000);
  }
  ProceduralSounds::SetMusicMadeWhenRead(false);
}

// The share of a clip's energy between two frequencies, from the spectra of Hann-windowed stretches of it.
double BandShare(const std::vector<int16_t>& s, double fromHz, double toHz) {
  constexpr size_t kWindow = 2048;
  constexpr double kPi = 3.14159265358979323846;
  const double rate = ProceduralSounds::kSampleRate;
  double band = 0, all = 0;
  for (size_t start = 0; start + kWindow <= s.size(); start += s.size() / 6 + 1) {
    std::vector<double> x(kWindow);
    for (size_t i = 0; i < kWindow; ++i)
      x[i] = s[start + i] * (0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(kWindow - 1)));
    for (size_t k = 1; k < kWindow / 2; ++k) {
      double re = 0, im = 0;
      for (size_t i = 0; i < kWindow; ++i) {
        double a = 2 * kPi * double(k * i % kWindow) / double(kWindow);
        re += x[i] * std::cos(a), im -= x[i] * std::sin(a);
      }
      double e = re * re + im * im, f = double(k) * rate / double(kWindow);
      all += e;
      if (f >= fromHz && f < toHz) band += e;
    }
  }
  return all > 0 ? band / all : 0;
}

TEST(ProceduralSounds, EachMusicIsAPieceOfItsOwnThatLoopsWithABeatAndAHighMelody) {
  struct Piece {
    const char* name;
    std::function<std::shared_ptr<AudioClip>()> make;
    double bpm;
  };
  const Piece pieces[] = {{"menu_music", ProceduralSounds::MenuMusic, 112},
                          {"driving_music", ProceduralSounds::DrivingMusic, 128},
                          {"chase_music", ProceduralSounds::ChaseMusic, 152},
                          {"result_music", ProceduralSounds::ResultMusic, 96}};
  std::vector<std::vector<int16_t>> all;
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.name);
    auto clip = p.make();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), p.name);
    EXPECT_LE(clip->LengthSeconds(), ProceduralSounds::kMaxKeptSeconds);
    std::vector<int16_t> s = clip->ToS16();
    ASSERT_GT(s.size(), size_t(ProceduralSounds::kSampleRate));
    int peak = 0, biggestStep = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(int(s[i])));
      if (i) biggestStep = std::max(biggestStep, std::abs(int(s[i]) - int(s[i - 1])));
    }
    EXPECT_GT(peak, 12000) << "too quiet";
    EXPECT_LT(peak, 32767) << "clips";
    // The loop joins without a jump larger than the music makes anyway.
    EXPECT_LE(std::abs(int(s.front()) - int(s.back())), biggestStep);
    double beats = clip->LengthSeconds() / (60.0 / p.bpm);
    EXPECT_NEAR(beats, std::round(beats), 1e-3) << "a whole number of beats";
    EXPECT_GT(BandShare(s, 2000, 8000), 0.1) << "the melody rings above 2 kHz";
    // The beat: the low end (the kick) is louder just after a beat than halfway between two beats.
    const size_t beat = size_t(std::lround(60.0 / p.bpm * ProceduralSounds::kSampleRate));
    double on = 0, off = 0;
    float lpOn = 0, lpOff = 0;
    for (size_t b = 0; b + beat <= s.size(); b += beat)
      for (size_t i = 0; i < beat / 8; ++i) {
        lpOn += 0.02f * (float(s[b + i]) - lpOn);
        lpOff += 0.02f * (float(s[b + beat / 2 + i]) - lpOff);
        on += double(lpOn) * lpOn, off += double(lpOff) * lpOff;
      }
    EXPECT_GT(on, 2 * off) << "no beat";
    all.push_back(std::move(s));
  }
  for (size_t a = 0; a < all.size(); ++a)
    for (size_t b = a + 1; b < all.size(); ++b) EXPECT_NE(all[a], all[b]) << a << " and " << b;
}

TEST(ProceduralSounds, TheSkidIsATyreSquealNotAHiss) {
  std::vector<int16_t> s = ProceduralSounds::Skid()->ToS16();
  // Most of it is the squeal's tone and first harmonics; little is left for the top of the spectrum.
  EXPECT_GT(BandShare(s, 700, 3200), 0.6);
  EXPECT_LT(BandShare(s, 5000, 22050), 0.05);
}

}  // namespace
}  // namespace ff
