#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ff {

class AudioClip;

// The game's sound effects and menu music, synthesised in code (mono, 44.1 kHz, signed 16-bit). The same call
// always gives the same samples; each clip is made once and shared, and kept in the bake cache for the next
// run.
class ProceduralSounds {
 public:
  static constexpr int kSampleRate = 44100;
  // The longest clip kept in the bake cache (the longest music loop is about 17 s); a kept entry is read only
  // when its size fits a clip of this length and a name of kMaxKeptName bytes.
  static constexpr int kMaxKeptSeconds = 30;
  static constexpr size_t kMaxKeptName = 256;
  static constexpr size_t kMaxKeptBytes =
      sizeof(uint32_t) + kMaxKeptName + size_t(kMaxKeptSeconds) * kSampleRate * sizeof(int16_t);

  // The clip an earlier run kept in the bake cache under label, or make()'s clip, kept there when it is mono
  // 16-bit at kSampleRate and within kMaxKeptSeconds.
  static std::shared_ptr<AudioClip> Kept(const std::string& label,
                                         const std::function<std::shared_ptr<AudioClip>()>& make);

  // When on, a music piece asked for later is made only when its samples are first read (its length is
  // known at once): for a process whose audio backend never plays them, which would otherwise spend most of
  // its synthesis on pieces nobody hears. Off by default; a piece already made stays as it is.
  static void SetMusicMadeWhenRead(bool on);

  // A short dry tick for buttons (about 40 ms).
  static std::shared_ptr<AudioClip> Click();
  // A bright rising two-note chime for unlocks and collected rewards (about 0.45 s).
  static std::shared_ptr<AudioClip> Unlock();
  // A quick rising sweep with a sparkle for upgrades (about 0.6 s).
  static std::shared_ptr<AudioClip> Upgrade();
  // A cheerful three-note "here we go" jingle for a ride starting (about 0.9 s).
  static std::shared_ptr<AudioClip> HereWeGo();
  // A soft thud for footsteps on the ground (about 90 ms).
  static std::shared_ptr<AudioClip> Footstep();
  // The taxi's engine: seamless loops of one note at rising pitches (about 48, 72, 104 and 146 Hz), which a
  // player cross-fades by speed so the note climbs.
  static constexpr int kEngineLayers = 4;
  static std::vector<std::shared_ptr<AudioClip>> EngineLayers();
  // Tyres sliding: a wavering, chattering squeal near 900 Hz over a low rumble (0.6 s loop).
  static std::shared_ptr<AudioClip> Skid();
  // A crunch over a thump (about 0.7 s).
  static std::shared_ptr<AudioClip> Crash();
  // A two-tone police wail, one rise and fall per 1.2 s loop.
  static std::shared_ptr<AudioClip> Siren();
  // A bright two-note coin (about 0.3 s).
  static std::shared_ptr<AudioClip> Coin();
  // A soft "ding-dong" as a passenger gets in (about 0.6 s).
  static std::shared_ptr<AudioClip> Boarding();
  // A short high beep for each of a timer's last seconds (about 90 ms).
  static std::shared_ptr<AudioClip> TimerTick();
  // A rising fanfare for a won level and a falling horn for a lost one (about 1.5 s each).
  static std::shared_ptr<AudioClip> Win();
  static std::shared_ptr<AudioClip> Lose();
  // Seamless music loops, one per place in the game, each a piece of its own: bass, off-beat chords, a bell
  // melody above 2 kHz and a beat. The menu's (C major, 112 beats a minute, 8 bars), driving in a level
  // (G major, 128, 8 bars), a police chase (A minor, 152, 8 bars) and a level's result (F major, 96, 4 bars).
  static std::shared_ptr<AudioClip> MenuMusic();
  static std::shared_ptr<AudioClip> DrivingMusic();
  static std::shared_ptr<AudioClip> ChaseMusic();
  static std::shared_ptr<AudioClip> ResultMusic();
};

}  // namespace ff
