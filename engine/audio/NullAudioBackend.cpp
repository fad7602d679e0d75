/*
 * Simulates voices without sound, logging each effective request as an event and ending voices by
 * a clock that only Update moves. Start gives a voice its clip's length as remaining time; Update
 * counts that down and removes the voice when it runs out. Requests for voices no longer in the
 * map do nothing and leave no event, and the query methods search the log or the live voices.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace ff {

void NullAudioBackend::Record(Event::Kind kind, VoiceId id, const Voice& v) {
  events_.push_back({kind, id, v.play.clip ? v.play.clip->Name() : std::string(), v.play.source,
                     v.play.volume, v.play.loop, v.play.oneShot, now_});
}

AudioBackend::VoiceId NullAudioBackend::Start(const AudioPlay& play) {
  if (!play.clip) return 0;
  VoiceId id = next_++;
  Voice v{play, play.clip->LengthSeconds()};
  // Recorded before v is moved into the map, while its clip and source are still there to copy.
  Record(Event::Kind::Start, id, v);
  voices_.emplace(id, std::move(v));
  return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Record(Event::Kind::Stop, voice, it->second);
  voices_.erase(it);
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  // Repeating the present state adds no event, so the log shows only real changes.
  if (it == voices_.end() || it->second.paused == paused) return;
  it->second.paused = paused;
  Record(paused ? Event::Kind::Pause : Event::Kind::Resume, voice, it->second);
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.play.volume == volume) return;
  it->second.play.volume = volume;
  Record(Event::Kind::Volume, voice, it->second);
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  // A paused voice is still live, and counted by LiveVoiceCount, but reports not playing.
  return it != voices_.end() && !it->second.paused;
}

void NullAudioBackend::Update(double unscaledDt) {
  // The clock moves first, so Ended events carry the time at the end of the step: a 1 s clip begun
  // at 0 and stepped by 0.4 ends at about 1.2.
  now_ += unscaledDt;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.paused && !v.play.loop) {
      v.remaining -= unscaledDt;
      if (v.remaining <= 0) {
        // v refers into the map entry, so the event must be recorded before the erase.
        Record(Event::Kind::Ended, it->first, v);
        it = voices_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

std::vector<NullAudioBackend::Event> NullAudioBackend::Started() const {
  std::vector<Event> out;
  for (const Event& e : events_)
    if (e.kind == Event::Kind::Start) out.push_back(e);
  return out;
}

int NullAudioBackend::CountStarts(std::string_view clipName) const {
  int n = 0;
  for (const Event& e : events_)
    if (e.kind == Event::Kind::Start && e.clip == clipName) ++n;
  return n;
}

const NullAudioBackend::Event* NullAudioBackend::LastStart(std::string_view clipName) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->kind == Event::Kind::Start && it->clip == clipName) return &*it;
  return nullptr;
}

float NullAudioBackend::VoiceVolume(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0f : it->second.play.volume;
}

}  // namespace ff
