#pragma once
#include <memory>

namespace ff {

class AudioClip;

// The game's sound effects and menu music, synthesised in code (mono, 44.1 kHz, signed 16-bit). The same call
// always gives the same samples; each clip is made once and shared.
class ProceduralSounds {
 public:
  static constexpr int kSampleRate = 44100;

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
  // A seamless menu music loop: four bars of chords, bass and a plucked arpeggio at 112 beats per minute.
  static std::shared_ptr<AudioClip> MenuMusic();
};

}  // namespace ff
