#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace ff {

// A silent backend that records every request, so tests can tell what played, when and how loud. Voices end
// after their clip's length of real time (advanced by Update), unless they loop.
class NullAudioBackend : public AudioBackend {
 public:
  struct Event {
    enum class Kind { Start, Stop, Pause, Resume, Volume, Ended };
    Kind kind;
    VoiceId voice;
    std::string clip;
    std::string source;
    float volume;
    bool loop;
    bool oneShot;
    double time;  // seconds of backend time (sum of Update steps)
  };

  VoiceId Start(const AudioPlay& play) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void Update(double unscaledDt) override;

  const std::vector<Event>& Events() const { return events_; }
  // The Start events, in order.
  std::vector<Event> Started() const;
  int CountStarts(std::string_view clipName) const;
  // The most recent Start of a clip, or nullptr.
  const Event* LastStart(std::string_view clipName) const;
  // Current volume of a live voice (0 for none).
  float VoiceVolume(VoiceId voice) const;
  int LiveVoiceCount() const { return static_cast<int>(voices_.size()); }
  double Now() const { return now_; }
  void Clear() { events_.clear(); }

 private:
  struct Voice {
    AudioPlay play;
    double remaining;
    bool paused = false;
  };
  void Record(Event::Kind kind, VoiceId id, const Voice& v);
  std::map<VoiceId, Voice> voices_;
  std::vector<Event> events_;
  VoiceId next_ = 1;
  double now_ = 0;
};

}  // namespace ff
