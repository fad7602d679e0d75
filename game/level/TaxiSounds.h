#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ff {

class AudioClip;
class AudioSource;
class CarController;
class PlayerController;
class WheelCollider;

// The level's sounds, on the taxi, every one at the stored effects volume: the engine (layers of one note at
// rising pitches, cross-faded by speed and throttle, so the note climbs as the taxi speeds up or works hard),
// tyres skidding, crashes, a police siren that grows as the police come near, coins picked up, a passenger
// boarding, a tick each second of the last 10 of a ride or trophy timer, and a sting when the run is won or
// lost. The loops pause while the game's time stands still.
class TaxiSounds : public Component {
  FF_COMPONENT(TaxiSounds)
 public:
  // Designer values: the clips (engine layers from low to high pitch) and how loud each part plays.
  std::vector<std::shared_ptr<AudioClip>> engineLayers;
  std::shared_ptr<AudioClip> skidClip, crashClip, sirenClip, coinClip, boardingClip, tickClip, winClip,
      loseClip;
  float engineGain = 0.45f, skidGain = 0.5f, sirenGain = 0.55f;
  float loadRev = 0.25f;      // share of the way to the top layer that full throttle adds to the speed's
  float crashSpeed = 12;      // km/h of impact below which a bump is silent
  float skidSlide = 8;        // km/h of sideways sliding below which the tyres are quiet
  float sirenRange = 70;      // metres at which the siren starts to be heard
  float warningSeconds = 10;  // the timer ticks through its last seconds

  static constexpr const char* kSourceNames[] = {"EngineSound", "SkidSound", "SirenSound", "Effects"};

  // How loud engine layer `layer` of `count` plays for a share of top speed (0..1): neighbouring layers
  // cross-fade, so their sum is 1.
  static float LayerWeight(int layer, int count, float speedShare);

 protected:
  void OnStarted() override;
  void OnFrame() override;
  void OnCollisionBegan(const Collision& collision) override;

 private:
  AudioSource* MakeSource(const char* name, std::shared_ptr<AudioClip> clip, bool loop);
  void PlayEffect(const std::shared_ptr<AudioClip>& clip, float gain = 1);
  void SetLoops(bool paused);
  float TimerLeft() const;

  Ref<CarController> car_;
  Ref<PlayerController> player_;
  std::vector<Ref<AudioSource>> engine_;
  Ref<AudioSource> skid_, siren_, effects_;
  std::vector<Ref<WheelCollider>> wheels_;
  bool loopsPaused_ = false;
  bool wasBoarding_ = false;
  bool wonShown_ = false, lostShown_ = false;
  int lastTick_ = -1;
  int flyingCoins_ = 0;
};

}  // namespace ff
