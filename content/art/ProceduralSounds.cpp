#include "content/art/ProceduralSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ff {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = ProceduralSounds::kSampleRate;

// A fixed-seed noise source, so every build makes the same samples.
struct Noise {
  uint32_t s = 0x2545F491u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.0f - 1.0f;
  }
};

double Midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Attack-decay envelope: rises linearly over attack seconds, then falls exponentially with the given time
// constant.
float Env(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return float(t / attack);
  return float(std::exp(-(t - attack) / decay));
}

// Adds a note with a few harmonics into buf, starting at a time in seconds.
void AddTone(std::vector<float>& buf, double start, double length, double freq, float gain, double attack,
             double decay, const std::vector<float>& harmonics = {1.0f}) {
  size_t s0 = size_t(start * kRate), n = size_t(length * kRate);
  for (size_t i = 0; i < n && s0 + i < buf.size(); ++i) {
    double t = double(i) / kRate;
    float v = 0;
    for (size_t h = 0; h < harmonics.size(); ++h)
      v += harmonics[h] * float(std::sin(2 * kPi * freq * double(h + 1) * t));
    // A short fade at the very end avoids a click when the envelope is cut.
    float tail = float(std::min(1.0, double(n - i) / (0.004 * kRate)));
    buf[s0 + i] += gain * v * Env(t, attack, decay) * tail;
  }
}

std::shared_ptr<AudioClip> Finish(const char* name, std::vector<float>& buf, float peak = 0.8f) {
  float m = 0;
  for (float v : buf) m = std::max(m, std::fabs(v));
  float k = m > 0 ? peak / m : 0;
  std::vector<int16_t> s(buf.size());
  for (size_t i = 0; i < buf.size(); ++i)
    s[i] = int16_t(std::lround(std::clamp(buf[i] * k, -1.0f, 1.0f) * 32767));
  return AudioClip::FromS16(name, kRate, 1, std::move(s));
}

std::shared_ptr<AudioClip> MakeClick() {
  std::vector<float> b(size_t(0.04 * kRate), 0.0f);
  Noise n;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    b[i] = (0.6f * float(std::sin(2 * kPi * 1800 * t)) + 0.4f * n.Next()) * Env(t, 0.0008, 0.006);
  }
  return Finish("click", b, 0.7f);
}

std::shared_ptr<AudioClip> MakeUnlock() {
  std::vector<float> b(size_t(0.45 * kRate), 0.0f);
  const std::vector<float> bell = {1.0f, 0.5f, 0.25f, 0.12f};
  AddTone(b, 0.0, 0.45, Midi(84), 0.8f, 0.004, 0.12, bell);   // C6
  AddTone(b, 0.09, 0.36, Midi(91), 0.8f, 0.004, 0.14, bell);  // G6
  return Finish("unlock", b);
}

std::shared_ptr<AudioClip> MakeUpgrade() {
  std::vector<float> b(size_t(0.6 * kRate), 0.0f);
  double phase = 0;
  for (size_t i = 0; i < size_t(0.35 * kRate); ++i) {
    double t = double(i) / kRate;
    double f = 300 + 900 * (t / 0.35);  // rising sweep
    phase += 2 * kPi * f / kRate;
    float tri = float(2 / kPi * std::asin(std::sin(phase)));
    b[i] += 0.6f * tri * Env(t, 0.01, 0.25);
  }
  const std::vector<float> bell = {1.0f, 0.4f, 0.2f};
  AddTone(b, 0.30, 0.30, Midi(88), 0.6f, 0.003, 0.08, bell);  // E6
  AddTone(b, 0.38, 0.22, Midi(96), 0.5f, 0.003, 0.07, bell);  // C7
  return Finish("upgrade", b);
}

std::shared_ptr<AudioClip> MakeHereWeGo() {
  std::vector<float> b(size_t(0.9 * kRate), 0.0f);
  const std::vector<float> brass = {1.0f, 0.6f, 0.35f, 0.2f, 0.1f};
  AddTone(b, 0.00, 0.22, Midi(67), 0.7f, 0.01, 0.12, brass);  // G4 "here"
  AddTone(b, 0.18, 0.22, Midi(72), 0.7f, 0.01, 0.12, brass);  // C5 "we"
  AddTone(b, 0.36, 0.54, Midi(76), 0.8f, 0.01, 0.25, brass);  // E5 "go!"
  AddTone(b, 0.36, 0.54, Midi(79), 0.35f, 0.01, 0.25, {1.0f, 0.3f});
  return Finish("here_we_go", b);
}

std::shared_ptr<AudioClip> MakeFootstep() {
  std::vector<float> b(size_t(0.09 * kRate), 0.0f);
  Noise n;
  float lp = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    lp += 0.08f * (n.Next() - lp);  // low-passed noise: a dull scuff
    b[i] = (0.7f * float(std::sin(2 * kPi * 90 * t)) + 2.5f * lp) * Env(t, 0.003, 0.02);
  }
  return Finish("footstep", b, 0.6f);
}

std::shared_ptr<AudioClip> MakeMenuMusic() {
  const double beat = 60.0 / 112.0;
  const int bars = 4;
  const double length = bars * 4 * beat;
  std::vector<float> b(size_t(std::lround(length * kRate)), 0.0f);
  // C - Am - F - G, one bar each.
  const int roots[bars] = {48, 45, 41, 43};
  const int chords[bars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int bar = 0; bar < bars; ++bar) {
    double t0 = bar * 4 * beat;
    for (int q = 0; q < 4; ++q) {
      double t = t0 + q * beat;
      AddTone(b, t, beat * 0.95, Midi(roots[bar] - 12 + (q % 2 ? 7 : 0)), 0.5f, 0.01, 0.25, {1.0f, 0.3f});
    }
    for (int e = 0; e < 8; ++e) {
      double t = t0 + e * beat * 0.5;
      int note = chords[bar][e % 3] + (e >= 6 ? 12 : 0);
      AddTone(b, t, beat * 0.5, Midi(note), 0.28f, 0.004, 0.12, {1.0f, 0.45f, 0.2f});
    }
    AddTone(b, t0, 4 * beat - 0.01, Midi(chords[bar][0] + 12), 0.08f, 0.2, 2.0, {1.0f, 0.2f});
    AddTone(b, t0, 4 * beat - 0.01, Midi(chords[bar][2] + 12), 0.06f, 0.2, 2.0, {1.0f, 0.2f});
  }
  return Finish("menu_music", b, 0.6f);
}

template <class Make>
std::shared_ptr<AudioClip> Once(std::shared_ptr<AudioClip>& slot, Make make) {
  static std::mutex m;
  std::lock_guard lock(m);
  if (!slot) slot = make();
  return slot;
}

}  // namespace

std::shared_ptr<AudioClip> ProceduralSounds::Click() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, MakeClick);
}
std::shared_ptr<AudioClip> ProceduralSounds::Unlock() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, MakeUnlock);
}
std::shared_ptr<AudioClip> ProceduralSounds::Upgrade() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, MakeUpgrade);
}
std::shared_ptr<AudioClip> ProceduralSounds::HereWeGo() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, MakeHereWeGo);
}
std::shared_ptr<AudioClip> ProceduralSounds::Footstep() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, MakeFootstep);
}
std::shared_ptr<AudioClip> ProceduralSounds::MenuMusic() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, MakeMenuMusic);
}

}  // namespace ff
