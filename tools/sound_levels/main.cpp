// Plays each layer of the game's sound alone, at the volume the game gives it with the stored defaults,
// through the SDL2_mixer backend, one after another with silence between them. Run it with SDL's disk driver,
// which writes what the mixer plays to a file; the tool then reads that file back and prints each layer's
// loudness and spectrum:
//
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/levels.raw build/tools/sound_levels/ff_sound_levels
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/art/ProceduralSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "game/level/LevelMusic.h"
#include "game/level/TaxiSounds.h"

using namespace ff;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Layer {
  std::string name;
  std::shared_ptr<AudioClip> clip;
  float volume;
  bool loop;
  double seconds;  // how long a loop plays
};

struct Stats {
  double rmsDb = -120, peakDb = -120, above2k = 0, centroid = 0, seconds = 0;
};

double Db(double v) {
  return v > 0 ? 20 * std::log10(v) : -120;
}

// Loudness over the samples (mono, -1..1) and the share of their energy above 2 kHz with the spectrum's
// centre, from Hann-windowed 2048-sample stretches.
Stats Measure(const std::vector<float>& x, int rate) {
  Stats s;
  s.seconds = double(x.size()) / rate;
  double sum = 0, peak = 0;
  for (float v : x) sum += double(v) * v, peak = std::max(peak, double(std::fabs(v)));
  s.rmsDb = Db(std::sqrt(sum / std::max<size_t>(1, x.size())));
  s.peakDb = Db(peak);
  constexpr size_t kWindow = 2048;
  double high = 0, all = 0, weighted = 0;
  std::vector<double> c(kWindow), sn(kWindow);
  for (size_t start = 0; start + kWindow <= x.size(); start += kWindow * 4) {
    for (size_t k = 1; k < kWindow / 2; ++k) {
      double re = 0, im = 0;
      for (size_t i = 0; i < kWindow; ++i) {
        double w = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(kWindow - 1));
        double a = 2 * kPi * double(k * i % kWindow) / double(kWindow);
        re += w * x[start + i] * std::cos(a), im -= w * x[start + i] * std::sin(a);
      }
      double e = re * re + im * im, f = double(k) * rate / double(kWindow);
      all += e, weighted += e * f;
      if (f >= 2000) high += e;
    }
  }
  if (all > 0) s.above2k = high / all, s.centroid = weighted / all;
  return s;
}

}  // namespace

int main() {
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (!file || !driver || std::string(driver) != "disk") {
    std::fprintf(stderr, "run with SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE\n");
    return 2;
  }
  Log::SetStderr(false);
  const float music = 0.5f, sfx = 0.5f;  // the stored defaults
  const TaxiSounds taxi;
  const LevelMusic level;
  auto engine = ProceduralSounds::EngineLayers();
  const std::vector<Layer> layers = {
      {"menu music", ProceduralSounds::MenuMusic(), music, true, 4},
      {"driving music", ProceduralSounds::DrivingMusic(), music * level.gain, true, 4},
      {"chase music", ProceduralSounds::ChaseMusic(), music * level.gain, true, 4},
      {"result music", ProceduralSounds::ResultMusic(), music * level.gain, true, 4},
      {"engine idle", engine.front(), sfx * taxi.engineGain * 0.45f, true, 2},
      {"engine flat out", engine.back(), sfx * taxi.engineGain * 1.0f, true, 2},
      {"skid", ProceduralSounds::Skid(), sfx * taxi.skidGain, true, 2},
      {"pick-up (here we go)", ProceduralSounds::HereWeGo(), sfx, false, 0},
      {"boarding", ProceduralSounds::Boarding(), sfx, false, 0},
      {"fare (coin)", ProceduralSounds::Coin(), sfx, false, 0},
  };
  auto backend = SdlMixerAudioBackend::Open();
  if (!backend || backend->DriverName() != "disk") {
    std::fprintf(stderr, "the disk driver did not open\n");
    return 1;
  }
  auto wait = [&](double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      backend->Update(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  wait(0.5);
  for (const Layer& l : layers) {
    auto voice = backend->Start({l.clip, l.volume, l.loop, false, l.name});
    wait(l.loop ? l.seconds : l.clip->LengthSeconds() + 0.05);
    backend->Stop(voice);
    wait(0.8);
  }
  const int rate = backend->DeviceRate();
  backend.reset();

  // The recording: 16-bit stereo at the device's rate, as one mono signal.
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<float> mono(bytes.size() / 4);
  for (size_t i = 0; i < mono.size(); ++i) {
    int16_t l = 0, r = 0;
    std::memcpy(&l, &bytes[i * 4], 2);
    std::memcpy(&r, &bytes[i * 4 + 2], 2);
    mono[i] = (float(l) + float(r)) / 2 / 32768.0f;
  }
  // The layers are the stretches of sound between silences of a quarter second or more.
  const size_t frame = size_t(rate / 100);
  std::vector<std::pair<size_t, size_t>> parts;
  size_t quiet = 0, begin = 0;
  bool inPart = false;
  for (size_t f = 0; f * frame + frame <= mono.size(); ++f) {
    double e = 0;
    for (size_t i = 0; i < frame; ++i) e += double(mono[f * frame + i]) * mono[f * frame + i];
    bool loud = Db(std::sqrt(e / double(frame))) > -70;
    if (loud && !inPart) inPart = true, begin = f * frame;
    if (loud) quiet = 0;
    if (!loud && inPart && ++quiet >= 25) {
      parts.push_back({begin, (f - quiet + 1) * frame});
      inPart = false;
    }
  }
  if (inPart) parts.push_back({begin, mono.size()});
  if (parts.size() != layers.size()) {
    std::fprintf(stderr, "found %zu stretches of sound for %zu layers in %s\n", parts.size(), layers.size(),
                 file);
    return 1;
  }
  std::printf("%-22s %8s %9s %9s %10s %12s\n", "layer", "seconds", "rms dBFS", "peak dBFS", "above 2k",
              "centre Hz");
  std::vector<Stats> stats;
  for (size_t i = 0; i < layers.size(); ++i) {
    std::vector<float> x(mono.begin() + long(parts[i].first), mono.begin() + long(parts[i].second));
    stats.push_back(Measure(x, rate));
    const Stats& s = stats.back();
    std::printf("%-22s %8.2f %9.1f %9.1f %9.0f%% %12.0f\n", layers[i].name.c_str(), s.seconds, s.rmsDb,
                s.peakDb, 100 * s.above2k, s.centroid);
  }
  // The effects a player must hear over the music, against the loudest level music.
  double loudestMusic = std::max({stats[1].rmsDb, stats[2].rmsDb, stats[3].rmsDb});
  for (size_t i = 7; i < layers.size(); ++i)
    std::printf("%s: %+.1f dB against the loudest level music\n", layers[i].name.c_str(),
                stats[i].rmsDb - loudestMusic);
  return 0;
}
