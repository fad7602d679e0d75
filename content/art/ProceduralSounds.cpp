#include "content/art/ProceduralSounds.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/storage/BakeCache.h"

namespace ff {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = ProceduralSounds::kSampleRate;
// Raised whenever a sound is made differently, so a clip an earlier version kept is not read back.
constexpr int kSoundsVersion = 2;

// A fixed-seed noise source, so every build makes the same samples.
struct Noise {
  // The state must not be zero: shifts and xors of zero stay zero, and the noise would be a
  // constant -1.
  uint32_t s = 0x2545F491u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.0f - 1.0f;
  }
};

// Equal-tempered pitch in Hz: note 69 is 440 and 12 steps up double it, so 81 gives 880 and 57
// gives 220.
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

// A note's harmonics, sample by sample from t = 0: the sum of harmonics[h] * sin(2 pi f (h + 1) t). Each
// harmonic's phase is turned by its step per sample instead of asking std::sin every sample; over the longest
// note the turned phase stays within 1e-9 of the exact one, far below a 16-bit step.
class Harmonics {
 public:
  Harmonics(double freq, const std::vector<float>& gains) : gains_(gains) {
    for (size_t h = 0; h < gains.size(); ++h) {
      const double step = 2 * kPi * freq * double(h + 1) / kRate;
      turns_.push_back({std::cos(step), std::sin(step)});
      phases_.push_back({1.0, 0.0});
    }
  }
  float Next() {
    float v = 0;
    for (size_t h = 0; h < gains_.size(); ++h) {
      auto& [c, sn] = phases_[h];
      v += gains_[h] * float(sn);
      const auto [tc, ts] = turns_[h];
      const double nc = c * tc - sn * ts;
      sn = sn * tc + c * ts;
      c = nc;
    }
    return v;
  }

 private:
  const std::vector<float>& gains_;
  std::vector<std::pair<double, double>> turns_, phases_;  // cos and sin of each step, and of each phase
};

// Adds a note with a few harmonics into buf, starting at a time in seconds.
void AddTone(std::vector<float>& buf, double start, double length, double freq, float gain, double attack,
             double decay, const std::vector<float>& harmonics = {1.0f}) {
  size_t s0 = size_t(start * kRate), n = size_t(length * kRate);
  Harmonics tone(freq, harmonics);
  for (size_t i = 0; i < n && s0 + i < buf.size(); ++i) {
    double t = double(i) / kRate;
    const float v = tone.Next();
    // A short fade at the very end avoids a click when the envelope is cut.
    float tail = float(std::min(1.0, double(n - i) / (0.004 * kRate)));
    buf[s0 + i] += gain * v * Env(t, attack, decay) * tail;
  }
}

// Scales the loudest sample to peak, whatever level the maker mixed at, then rounds to 16 bits. A
// buffer with a maximum of 2.0 and a peak of 0.8 gets k = 0.4.
std::shared_ptr<AudioClip> Finish(const char* name, std::vector<float>& buf, float peak = 0.8f) {
  float m = 0;
  for (float v : buf) m = std::max(m, std::fabs(v));
  // A silent or empty buffer has no peak to divide by and stays silent.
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
    // Summing the phase step by step keeps the true pitch at f. With sin(2 * pi * f * t) the
    // moving f would count twice, and the sweep would end at 2100 Hz instead of 1200.
    phase += 2 * kPi * f / kRate;
    float tri = float(2 / kPi * std::asin(std::sin(phase)));
    // The envelope is still near a quarter when the sweep stops. The pitch averages 750 Hz over
    // 0.35 s, or 262.5 cycles, so the wave is then close to zero and makes no large jump.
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

// A looping piece of music: per bar a chord and a bass root, a bright melody over them (bell-like notes
// high enough that most of their sound lies above 2 kHz, so it rings clear of the engine and the effects'
// low end) and a beat of kick, snare and hi-hat. Notes that ring past the loop's end are folded back onto
// its start, so the loop joins without a seam.
struct Note {
  int midi;
  int start;   // in eighth notes from the piece's start
  int length;  // in eighth notes
};
struct Piece {
  const char* name;
  double bpm;
  std::vector<int> roots;                  // one bass note per bar
  std::vector<std::array<int, 3>> chords;  // one chord per bar
  std::vector<Note> melody;
  // The beat: a kick on every beat (else on 1 and 3), a snare on 2 and 4, hi-hats on every eighth (else on
  // the off-beats), and how loud the whole beat plays.
  bool kickEveryBeat = true;
  bool hatEveryEighth = true;
  float beat = 1;
  float pad = 1;
};

void AddKick(std::vector<float>& b, size_t at, float gain) {
  double phase = 0;
  for (size_t i = 0; i < size_t(0.22 * kRate); ++i) {
    double t = double(i) / kRate;
    phase += 2 * kPi * (45 + 90 * std::exp(-t / 0.03)) / kRate;
    b[(at + i) % b.size()] += gain * float(std::sin(phase)) * Env(t, 0.001, 0.08);
  }
}

void AddSnare(std::vector<float>& b, size_t at, float gain, Noise& n) {
  float lp = 0;
  for (size_t i = 0; i < size_t(0.18 * kRate); ++i) {
    double t = double(i) / kRate;
    float x = n.Next();
    lp += 0.5f * (x - lp);
    float body = float(std::sin(2 * kPi * 190 * t)) * Env(t, 0.001, 0.04);
    b[(at + i) % b.size()] += gain * (0.5f * body + 0.8f * (x - 0.6f * lp) * Env(t, 0.001, 0.06));
  }
}

void AddHat(std::vector<float>& b, size_t at, float gain, Noise& n) {
  float prev = 0;
  for (size_t i = 0; i < size_t(0.05 * kRate); ++i) {
    double t = double(i) / kRate;
    float x = n.Next();
    float high = x - prev;  // a first difference keeps the top of the noise
    prev = x;
    b[(at + i) % b.size()] += gain * 0.5f * high * Env(t, 0.0005, 0.012);
  }
}

// Like AddTone, but a note that rings past the end of the buffer goes on at its start.
void AddLoopTone(std::vector<float>& buf, double start, double length, double freq, float gain, double attack,
                 double decay, const std::vector<float>& harmonics) {
  size_t s0 = size_t(start * kRate), n = size_t(length * kRate);
  Harmonics tone(freq, harmonics);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    const float v = tone.Next();
    float tail = float(std::min(1.0, double(n - i) / (0.004 * kRate)));
    buf[(s0 + i) % buf.size()] += gain * v * Env(t, attack, decay) * tail;
  }
}

// A piece's length in samples: its bars of four beats.
size_t PieceFrames(const Piece& p) {
  return size_t(std::lround(double(p.chords.size()) * 4 * (60.0 / p.bpm) * kRate));
}

std::shared_ptr<AudioClip> MakePiece(const Piece& p) {
  const double beat = 60.0 / p.bpm, eighth = beat / 2;
  const int bars = int(p.chords.size());
  std::vector<float> b(PieceFrames(p), 0.0f);
  Noise noise;
  const std::vector<float> bass = {1.0f, 0.5f, 0.2f};
  const std::vector<float> keys = {1.0f, 0.4f, 0.15f};
  const std::vector<float> bell = {1.0f, 0.55f, 0.3f, 0.15f};
  for (int bar = 0; bar < bars; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int q = 0; q < 4; ++q)
      AddLoopTone(b, t0 + q * beat, beat * 0.9, Midi(p.roots[size_t(bar)] - 12 + (q % 2 ? 7 : 0)), 0.38f,
                  0.01, 0.22, bass);
    // The chord on the off-beats, short, like a strummed guitar.
    for (int e = 1; e < 8; e += 2)
      for (int n : p.chords[size_t(bar)])
        AddLoopTone(b, t0 + e * eighth, eighth * 0.9, Midi(n), 0.09f * p.pad, 0.004, 0.09, keys);
    for (int q = 0; q < 4; ++q) {
      size_t at = size_t((t0 + q * beat) * kRate);
      if (p.kickEveryBeat || q % 2 == 0) AddKick(b, at, 0.7f * p.beat);
      if (q % 2 == 1) AddSnare(b, at, 0.35f * p.beat, noise);
      for (int h = 0; h < 2; ++h)
        if (p.hatEveryEighth || h == 1) AddHat(b, at + size_t(h * eighth * kRate), 0.3f * p.beat, noise);
    }
  }
  for (const Note& n : p.melody)
    AddLoopTone(b, n.start * eighth, n.length * eighth + 0.25, Midi(n.midi), 0.45f, 0.003,
                0.12 + 0.05 * n.length, bell);
  // Quieter than the effects, which must be heard over it.
  return Finish(p.name, b, 0.4f);
}

// A melody from a list of (note, eighths) steps, a note of -1 being a rest.
std::vector<Note> Tune(std::initializer_list<std::pair<int, int>> steps) {
  std::vector<Note> out;
  int at = 0;
  for (auto [midi, length] : steps) {
    if (midi >= 0) out.push_back({midi, at, length});
    at += length;
  }
  return out;
}

Piece MenuPiece() {
  // Relaxed, in C major: C - Am - F - G twice, the tune an octave and more above the keys.
  Piece p{"menu_music", 112, {48, 45, 41, 43, 48, 45, 41, 43}, {}, {}};
  p.chords = {{{60, 64, 67}}, {{57, 60, 64}}, {{53, 57, 60}}, {{55, 59, 62}},
              {{60, 64, 67}}, {{57, 60, 64}}, {{53, 57, 60}}, {{55, 59, 62}}};
  p.melody =
      Tune({{96, 2},  {91, 1},  {93, 1}, {96, 2}, {100, 2}, {98, 3}, {96, 1}, {93, 4}, {89, 2}, {93, 2},
            {96, 2},  {98, 2},  {98, 3}, {96, 1}, {95, 4},  {96, 2}, {91, 1}, {93, 1}, {96, 2}, {100, 2},
            {101, 3}, {100, 1}, {98, 4}, {96, 2}, {93, 2},  {91, 2}, {95, 2}, {96, 8}});
  p.kickEveryBeat = false;
  p.hatEveryEighth = false;
  p.beat = 0.7f;
  return p;
}

Piece DrivingPiece() {
  // Bright and moving, in G major: G - D - Em - C, a running tune.
  Piece p{"driving_music", 128, {43, 50, 40, 48, 43, 50, 40, 48}, {}, {}};
  p.chords = {{{55, 59, 62}}, {{57, 62, 66}}, {{55, 59, 64}}, {{55, 60, 64}},
              {{55, 59, 62}}, {{57, 62, 66}}, {{55, 59, 64}}, {{55, 60, 64}}};
  p.melody = Tune({{91, 1}, {95, 1},  {98, 2}, {95, 1},  {98, 1}, {103, 2}, {102, 2}, {98, 2},  {97, 2},
                   {93, 2}, {95, 1},  {98, 1}, {100, 2}, {98, 2}, {95, 2},  {96, 2},  {95, 2},  {93, 4},
                   {91, 1}, {95, 1},  {98, 2}, {95, 1},  {98, 1}, {103, 2}, {105, 2}, {103, 2}, {102, 2},
                   {98, 2}, {100, 2}, {98, 2}, {95, 2},  {96, 2}, {93, 2},  {91, 6}});
  return p;
}

Piece ChasePiece() {
  // Urgent, in A minor: Am - F - G - E, a driving eighth-note bass under a tune that keeps climbing.
  Piece p{"chase_music", 152, {45, 41, 43, 40, 45, 41, 43, 40}, {}, {}};
  p.chords = {{{57, 60, 64}}, {{53, 57, 60}}, {{55, 59, 62}}, {{52, 56, 59}},
              {{57, 60, 64}}, {{53, 57, 60}}, {{55, 59, 62}}, {{52, 56, 59}}};
  p.melody =
      Tune({{93, 1},  {93, 1},  {96, 1},  {93, 1},  {100, 2}, {98, 2},  {96, 1},  {96, 1},  {93, 1},  {96, 1},
            {101, 2}, {100, 2}, {98, 1},  {98, 1},  {95, 1},  {98, 1},  {103, 2}, {101, 2}, {100, 2}, {99, 2},
            {95, 4},  {93, 1},  {93, 1},  {96, 1},  {93, 1},  {100, 2}, {98, 2},  {96, 1},  {96, 1},  {93, 1},
            {96, 1},  {101, 2}, {103, 2}, {105, 2}, {103, 2}, {100, 2}, {99, 2},  {100, 4}, {-1, 4}});
  p.beat = 1.1f;
  return p;
}

Piece ResultPiece() {
  // Calm and warm, in F major: F - C - Dm - Bb, a slow tune like a music box.
  Piece p{"result_music", 96, {41, 48, 50, 46}, {}, {}};
  p.chords = {{{57, 60, 65}}, {{55, 60, 64}}, {{57, 62, 65}}, {{58, 62, 65}}};
  p.melody = Tune({{96, 2},
                   {100, 2},
                   {101, 4},
                   {100, 2},
                   {96, 2},
                   {98, 4},
                   {96, 2},
                   {93, 2},
                   {98, 4},
                   {94, 2},
                   {98, 2},
                   {96, 4}});
  p.kickEveryBeat = false;
  p.hatEveryEighth = false;
  p.beat = 0.5f;
  p.pad = 1.3f;
  return p;
}

// A seamless engine loop at one pitch: a pulse-like wave (odd and even harmonics) with a slow wobble, its
// length a whole number of cycles so it loops without a click.
std::shared_ptr<AudioClip> MakeEngine(const char* name, double freq) {
  // Rounds to whole cycles per half second: 47 Hz gives 23.5, hence 24 cycles and 48 Hz. The floor
  // of 1 keeps a very low pitch from becoming 0 Hz.
  const double cycles = std::max(1.0, std::round(freq * 0.5));
  const double f = cycles / 0.5;
  std::vector<float> b(size_t(0.5 * kRate), 0.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double ph = 2 * kPi * f * t;
    // A gentle 4 Hz throb, two whole cycles of it per loop.
    double trem = 0.85 + 0.15 * std::sin(2 * kPi * 4 * t);
    float v = float(std::sin(ph) + 0.55 * std::sin(2 * ph) + 0.35 * std::sin(3 * ph) +
                    0.2 * std::sin(4 * ph) + 0.12 * std::sin(6 * ph));
    b[i] = float(trem) * v;
  }
  return Finish(name, b, 0.7f);
}

// Tyres sliding: rubber that sticks and slips on the road makes a squeal, a tone near 900 Hz with a few
// harmonics whose pitch wavers and whose loudness chatters at the stick-slip rate, over a little low road
// rumble; no broad hiss. The loop is cross-faded into itself.
std::shared_ptr<AudioClip> MakeSkid() {
  const size_t n = size_t(0.6 * kRate), fade = size_t(0.06 * kRate);
  std::vector<float> raw(n + fade, 0.0f);
  Noise noise;
  float rumble = 0;
  double phase = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    double t = double(i) / kRate;
    double f = 900 + 70 * std::sin(2 * kPi * 5 * t) + 30 * std::sin(2 * kPi * 13 * t + 1.3);
    phase += 2 * kPi * f / kRate;
    double chatter = 0.65 + 0.35 * std::fabs(std::sin(2 * kPi * 35 * t));
    float squeal =
        float((std::sin(phase) + 0.45 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase)) * chatter);
    rumble += 0.02f * (noise.Next() - rumble);  // well below 200 Hz
    raw[i] = 0.8f * squeal + 6.0f * rumble;
  }
  std::vector<float> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = raw[i];
  for (size_t i = 0; i < fade; ++i) {
    float a = float(i) / float(fade);
    b[i] = b[i] * a + raw[n + i] * (1 - a);
  }
  return Finish("skid", b, 0.6f);
}

// A crunch: a burst of noise over a low thump, with a rattle of short clicks (about 0.7 s).
std::shared_ptr<AudioClip> MakeCrash() {
  std::vector<float> b(size_t(0.7 * kRate), 0.0f);
  Noise n;
  float lp = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    lp += 0.2f * (n.Next() - lp);
    float thump = float(std::sin(2 * kPi * (70 - 30 * t) * t)) * Env(t, 0.002, 0.09);
    float crunch = (0.6f * n.Next() + 1.6f * lp) * Env(t, 0.001, 0.14);
    // Bursts of 120 samples, about 2.7 ms, come every 1700, about 39 ms. Env is zero until 0.08 s,
    // so the bursts at samples 0, 1700 and 3400 are muted and the first one heard is at 5100,
    // about 0.116 s.
    float rattle = (i % 1700 < 120 ? n.Next() : 0.0f) * Env(t - 0.08, 0.001, 0.2);
    b[i] = 1.1f * thump + crunch + 0.5f * rattle;
  }
  return Finish("crash", b, 0.85f);
}

// A police siren: a two-tone wail, one rise and fall over 1.2 s, a whole number of cycles long.
std::shared_ptr<AudioClip> MakeSiren() {
  const double length = 1.2;
  std::vector<float> b(size_t(length * kRate), 0.0f);
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    // Runs from 760 Hz up to 1020 Hz at 0.6 s and back, so the pitch matches at the loop point.
    // The average of 890 Hz over 1.2 s makes 1068 whole cycles.
    double f = 760 + 260 * (0.5 - 0.5 * std::cos(2 * kPi * t / length));
    phase += 2 * kPi * f / kRate;
    b[i] = float(std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase));
  }
  // Close the loop on a zero crossing of the last cycle: fade the last few milliseconds.
  const size_t tail = size_t(0.004 * kRate);
  for (size_t i = 0; i < tail; ++i) {
    b[i] *= float(i) / float(tail);
    b[b.size() - 1 - i] *= float(i) / float(tail);
  }
  return Finish("siren", b, 0.6f);
}

std::shared_ptr<AudioClip> MakeCoin() {
  std::vector<float> b(size_t(0.32 * kRate), 0.0f);
  const std::vector<float> bell = {1.0f, 0.35f, 0.15f};
  AddTone(b, 0.00, 0.10, Midi(88), 0.7f, 0.002, 0.05, bell);  // E6
  AddTone(b, 0.07, 0.25, Midi(95), 0.8f, 0.002, 0.09, bell);  // B6
  return Finish("coin", b);
}

// A door opening for a passenger: a soft two-note "ding-dong" (about 0.6 s).
std::shared_ptr<AudioClip> MakeBoarding() {
  std::vector<float> b(size_t(0.6 * kRate), 0.0f);
  const std::vector<float> chime = {1.0f, 0.2f, 0.25f};
  AddTone(b, 0.00, 0.35, Midi(79), 0.7f, 0.004, 0.15, chime);  // G5
  AddTone(b, 0.18, 0.42, Midi(76), 0.7f, 0.004, 0.18, chime);  // E5
  return Finish("boarding", b, 0.7f);
}

std::shared_ptr<AudioClip> MakeTimerTick() {
  std::vector<float> b(size_t(0.09 * kRate), 0.0f);
  AddTone(b, 0, 0.09, 1320, 0.9f, 0.002, 0.025, {1.0f, 0.3f});
  return Finish("timer_tick", b, 0.7f);
}

std::shared_ptr<AudioClip> MakeWin() {
  std::vector<float> b(size_t(1.5 * kRate), 0.0f);
  const std::vector<float> brass = {1.0f, 0.6f, 0.35f, 0.2f, 0.1f};
  const int notes[] = {72, 76, 79, 84};  // C E G C
  // The notes start at 0, 0.12, 0.24 and 0.36 s and last 0.5 s each, so they pile up into the
  // chord that follows at 0.48 s.
  for (int i = 0; i < 4; ++i) AddTone(b, 0.12 * i, 0.5, Midi(notes[i]), 0.6f, 0.01, 0.18, brass);
  AddTone(b, 0.48, 1.0, Midi(84), 0.7f, 0.01, 0.5, brass);
  AddTone(b, 0.48, 1.0, Midi(88), 0.45f, 0.01, 0.5, {1.0f, 0.3f});
  AddTone(b, 0.48, 1.0, Midi(91), 0.35f, 0.01, 0.5, {1.0f, 0.3f});
  return Finish("win", b);
}

std::shared_ptr<AudioClip> MakeLose() {
  std::vector<float> b(size_t(1.5 * kRate), 0.0f);
  const std::vector<float> horn = {1.0f, 0.7f, 0.4f, 0.25f};
  const int notes[] = {67, 66, 65};  // G F# F, sliding down
  for (int i = 0; i < 3; ++i) AddTone(b, 0.28 * i, 0.34, Midi(notes[i]), 0.6f, 0.01, 0.2, horn);
  AddTone(b, 0.84, 0.65, Midi(64), 0.7f, 0.01, 0.35, horn);
  AddTone(b, 0.84, 0.65, Midi(52), 0.4f, 0.01, 0.35, {1.0f, 0.5f});
  return Finish("lose", b);
}

// A made clip as bytes for the bake cache: its name's length and name, then its samples.
std::vector<uint8_t> ClipBytes(const AudioClip& clip) {
  const std::string& name = clip.Name();
  const uint32_t n = static_cast<uint32_t>(name.size());
  const std::vector<int16_t>& s = clip.S16();
  // Rate and channel count are not stored, which is why Kept writes mono clips at kRate only. A
  // clip named "click" with 1764 samples takes 4 + 5 + 3528 = 3537 bytes.
  std::vector<uint8_t> out(sizeof n + n + s.size() * sizeof(int16_t));
  std::memcpy(out.data(), &n, sizeof n);
  std::memcpy(out.data() + sizeof n, name.data(), n);
  if (!s.empty()) std::memcpy(out.data() + sizeof n + n, s.data(), s.size() * sizeof(int16_t));
  return out;
}

std::shared_ptr<AudioClip> ClipOf(const std::vector<uint8_t>& bytes) {
  uint32_t n = 0;
  if (bytes.size() < sizeof n) return nullptr;
  std::memcpy(&n, bytes.data(), sizeof n);
  if (n > ProceduralSounds::kMaxKeptName || bytes.size() < sizeof n + n ||
      (bytes.size() - sizeof n - n) % sizeof(int16_t) != 0)
    return nullptr;
  std::vector<int16_t> s((bytes.size() - sizeof n - n) / sizeof(int16_t));
  if (!s.empty()) std::memcpy(s.data(), bytes.data() + sizeof n + n, s.size() * sizeof(int16_t));
  return AudioClip::FromS16(std::string(reinterpret_cast<const char*>(bytes.data()) + sizeof n, n), kRate, 1,
                            std::move(s));
}

// Fills slot on the first call and returns the shared clip from then on. The lock is held while
// make runs, so two threads do not make the same clip twice. Each type of Make has its own lock: a
// slot must be used with one type only, and a maker must not call Once with its own type. A null
// clip leaves the slot empty, and the next call tries again.
template <class Make>
std::shared_ptr<AudioClip> Once(std::shared_ptr<AudioClip>& slot, const char* label, Make make) {
  static std::mutex m;
  std::lock_guard lock(m);
  if (!slot) slot = ProceduralSounds::Kept(label, make);
  return slot;
}

std::atomic<bool> musicWhenRead = false;

// A music piece, made once: at once, or when musicWhenRead is set, only when its samples are first read.
std::shared_ptr<AudioClip> Music(std::shared_ptr<AudioClip>& slot, const char* label, Piece (*piece)()) {
  static std::mutex m;
  std::lock_guard lock(m);
  if (slot) return slot;
  auto make = [label, piece] {
    return ProceduralSounds::Kept(label, [piece] { return MakePiece(piece()); });
  };
  if (!musicWhenRead) {
    slot = make();
  } else {
    const Piece p = piece();
    slot = AudioClip::Deferred(p.name, kRate, 1, int64_t(PieceFrames(p)), [make] { return make()->S16(); });
  }
  return slot;
}

}  // namespace

void ProceduralSounds::SetMusicMadeWhenRead(bool on) {
  musicWhenRead = on;
}

std::shared_ptr<AudioClip> ProceduralSounds::Kept(const std::string& label,
                                                  const std::function<std::shared_ptr<AudioClip>()>& make) {
  BakeCache::Key key("procedural sound");
  key.Add(label).Add(kRate).Add(kSoundsVersion);
  if (auto bytes = BakeCache::Read(key, std::nullopt, kMaxKeptBytes))
    if (auto clip = ClipOf(*bytes)) return clip;
  std::shared_ptr<AudioClip> clip = make();
  // Only what ClipOf gives back, within what Read accepts, is kept.
  if (clip && clip->SampleFormat() == AudioClip::Format::S16 && clip->Channels() == 1 &&
      clip->SampleRate() == kRate && clip->Name().size() <= kMaxKeptName &&
      clip->S16().size() <= size_t(kMaxKeptSeconds) * kRate)
    BakeCache::Write(key, ClipBytes(*clip));
  return clip;
}

std::shared_ptr<AudioClip> ProceduralSounds::Click() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Click", MakeClick);
}
std::shared_ptr<AudioClip> ProceduralSounds::Unlock() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Unlock", MakeUnlock);
}
std::shared_ptr<AudioClip> ProceduralSounds::Upgrade() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Upgrade", MakeUpgrade);
}
std::shared_ptr<AudioClip> ProceduralSounds::HereWeGo() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "HereWeGo", MakeHereWeGo);
}
std::shared_ptr<AudioClip> ProceduralSounds::Footstep() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Footstep", MakeFootstep);
}
std::shared_ptr<AudioClip> ProceduralSounds::MenuMusic() {
  static std::shared_ptr<AudioClip> c;
  return Music(c, "MenuMusic", MenuPiece);
}

std::shared_ptr<AudioClip> ProceduralSounds::DrivingMusic() {
  static std::shared_ptr<AudioClip> c;
  return Music(c, "DrivingMusic", DrivingPiece);
}
std::shared_ptr<AudioClip> ProceduralSounds::ChaseMusic() {
  static std::shared_ptr<AudioClip> c;
  return Music(c, "ChaseMusic", ChasePiece);
}
std::shared_ptr<AudioClip> ProceduralSounds::ResultMusic() {
  static std::shared_ptr<AudioClip> c;
  return Music(c, "ResultMusic", ResultPiece);
}

std::shared_ptr<AudioClip> ProceduralSounds::Skid() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Skid", MakeSkid);
}
std::shared_ptr<AudioClip> ProceduralSounds::Crash() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Crash", MakeCrash);
}
std::shared_ptr<AudioClip> ProceduralSounds::Siren() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Siren", MakeSiren);
}
std::shared_ptr<AudioClip> ProceduralSounds::Coin() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Coin", MakeCoin);
}
std::shared_ptr<AudioClip> ProceduralSounds::Boarding() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Boarding", MakeBoarding);
}
std::shared_ptr<AudioClip> ProceduralSounds::TimerTick() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "TimerTick", MakeTimerTick);
}
std::shared_ptr<AudioClip> ProceduralSounds::Win() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Win", MakeWin);
}
std::shared_ptr<AudioClip> ProceduralSounds::Lose() {
  static std::shared_ptr<AudioClip> c;
  return Once(c, "Lose", MakeLose);
}
std::vector<std::shared_ptr<AudioClip>> ProceduralSounds::EngineLayers() {
  static std::shared_ptr<AudioClip> layers[kEngineLayers];
  // Even whole numbers fit the half-second loop exactly, as 24, 36, 52 and 73 cycles, so
  // MakeEngine leaves these pitches as they are.
  static const double pitch[kEngineLayers] = {48, 72, 104, 146};
  static const char* names[kEngineLayers] = {"engine_0", "engine_1", "engine_2", "engine_3"};
  std::vector<std::shared_ptr<AudioClip>> out;
  for (int i = 0; i < kEngineLayers; ++i)
    out.push_back(Once(layers[i], names[i], [i] { return MakeEngine(names[i], pitch[i]); }));
  return out;
}

}  // namespace ff
